// The signals that end a run: Ctrl+C (SIGINT), SIGTERM and SIGHUP ask the
// session to stop and wake a console that waits for a key; the run then
// ends as any stop does, its summary written and its trace closed.
#pragma once

#include <csignal>
#include <string>

#include "simulation/session.h"

namespace korv {

// While it lives, the handlers are installed and stop the session's run;
// after, they only note a signal.
class TArretParSignal {
 public:
  explicit TArretParSignal(TSession& session);
  ~TArretParSignal();
  TArretParSignal(const TArretParSignal&) = delete;
  TArretParSignal& operator=(const TArretParSignal&) = delete;
};
// The signal received, 0 for none; the flag a run watches.
const volatile std::sig_atomic_t& SignalRecu();
// A descriptor that becomes readable once a signal has been received, for
// a wait that must end with it (poll).
int DescripteurSignal();
// "" for Ctrl+C, else why the run stopped: "arrêté par le signal SIGTERM".
std::string TexteSignal(int signal);

}  // namespace korv
