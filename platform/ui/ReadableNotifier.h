// Calls its handler on the UI thread whenever a descriptor is readable (a signal's pipe); the
// handler must read what is there, or it is called again.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

class CReadableNotifier {
public:
    CReadableNotifier(int fd, std::function<void()> onReadable);
    ~CReadableNotifier();
    CReadableNotifier(const CReadableNotifier&) = delete;
    CReadableNotifier& operator=(const CReadableNotifier&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_onReadable;
};
