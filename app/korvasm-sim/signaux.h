// A stop asked from outside ends a run: Ctrl+C, the end of the session or
// of its terminal (the system's console layer catches them) asks the
// session to stop and ends a wait for a key; the run then ends as any stop
// does, its summary written and its trace closed (ArretDemande and
// ExplicationArret tell why).
#pragma once

#include "simulation/session.h"

namespace korv {

// While it lives, a stop asked stops the session's run; after, it is only
// noted.
class TArretParSignal {
 public:
  explicit TArretParSignal(TSession& session);
  ~TArretParSignal();
  TArretParSignal(const TArretParSignal&) = delete;
  TArretParSignal& operator=(const TArretParSignal&) = delete;
};

}  // namespace korv
