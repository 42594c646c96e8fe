// Test support: the korvasm-lsp program of this build, as a client speaks to
// it through pipes.
#pragma once

#include "protocole/client/client_lsp.h"

namespace korv::test {

using lsp::Uri;
using json = nlohmann::json;

struct ClientLsp : lsp::ClientLsp {
  ClientLsp() : lsp::ClientLsp(KORVASM_LSP_BINAIRE) {}
};

}  // namespace korv::test
