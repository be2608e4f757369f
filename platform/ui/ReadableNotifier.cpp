/*
 * Connects a QSocketNotifier on the descriptor to the stored handler. A negative descriptor
 * creates no notifier, so the handler is never called.
 */
#include "platform/ui/ReadableNotifier.h"

#include <QObject>
#include <QSocketNotifier>

#include <utility>

CReadableNotifier::CReadableNotifier(int fd, std::function<void()> onReadable)
    : m_onReadable(std::move(onReadable)) {
    if (fd < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        if (m_onReadable)
            m_onReadable();
    });
}

CReadableNotifier::~CReadableNotifier() = default;
