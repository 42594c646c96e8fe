// The signals that end a run: Ctrl+C (SIGINT), SIGTERM and SIGHUP ask the
// session to stop and wake a console that waits for a key; the run then
// ends as any stop does, its summary written and its trace closed.
#pragma once

#include <csignal>
#include <string>

#include "simulation/session.h"

namespace korv {

// Installs the handlers; session: the run they stop, from now on.
void InstalleSignaux(TSession& session);
// Forgets the session (the handlers then only note the signal).
void OublieSession();
// The signal received, 0 for none; the flag a run watches.
const volatile std::sig_atomic_t& SignalRecu();
// A descriptor that becomes readable once a signal has been received, for
// a wait that must end with it (poll).
int DescripteurSignal();
// "" for Ctrl+C, else why the run stopped: "arrêté par le signal SIGTERM".
std::string TexteSignal(int signal);

}  // namespace korv
