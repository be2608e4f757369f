// What the send scheduler uses of the main view beyond the preset services. The
// view installs its implementation; until then (and in tests) a no-op stands
// in.
#pragma once

#include "platform/core/WinTypes.h"

class CViewServices {
public:
    virtual ~CViewServices() = default;
    // Ends one hold of the master (a position's, once its rows went out). Called
    // by the scheduler on the link worker while it holds g_linkLock: it may only
    // append to the queue, never wait.
    virtual void ReleaseMasterHold() {}
};

// The installed view services, or the no-op.
CViewServices& ViewServices();
// nullptr restores the no-op. The object must outlive its installation.
void SetViewServices(CViewServices* services);
