// A request that cannot be served: its French reason goes in the error
// response.
#pragma once

#include <stdexcept>
#include <string>

namespace korv::dap {

struct ErreurRequete : std::runtime_error {
  explicit ErreurRequete(const std::string& raison) : std::runtime_error(raison) {}
};

}  // namespace korv::dap
