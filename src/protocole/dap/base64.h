// Base64 (RFC 4648, with padding), the protocol's form for memory bytes.
#pragma once

#include <string>
#include <string_view>

namespace korv::dap {

std::string EncodeBase64(std::string_view octets);
// False for a text that is not base64 (padding optional, no spaces).
bool DecodeBase64(std::string_view texte, std::string& octets);

}  // namespace korv::dap
