/*
 * Turns bytes into Base64 text and back, both directions sharing one alphabet: the encoder indexes
 * it, the decoder reads a reverse table built from it at compile time.
 */
#include "protocole/dap/base64.h"

#include <array>
#include <cstdint>

namespace korv::dap {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr auto Valeurs = [] {
  std::array<std::int8_t, 256> t{};
  t.fill(-1);
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(Alphabet[i])] = static_cast<std::int8_t>(i);
  return t;
}();

}  // namespace

std::string EncodeBase64(std::string_view octets) {
  std::string texte;
  texte.reserve((octets.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < octets.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, octets.size() - i);
    std::uint32_t bloc = 0;
    // A short last group is filled with zero bits: the single byte 4DH gives the block 4D0000H,
    // written "TQ==".
    for (std::size_t k = 0; k < 3; ++k)
      bloc = bloc << 8 | (k < n ? static_cast<unsigned char>(octets[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k) texte += k <= n ? Alphabet[(bloc >> (18 - 6 * k)) & 63] : '=';
  }
  return texte;
}

bool DecodeBase64(std::string_view texte, std::string& octets) {
  octets.clear();
  while (!texte.empty() && texte.back() == '=') texte.remove_suffix(1);
  // One character past a multiple of four holds six bits, too few for a byte.
  if (texte.size() % 4 == 1) return false;
  std::uint32_t bloc = 0;
  int bits = 0;
  for (char c : texte) {
    const int v = Valeurs[static_cast<unsigned char>(c)];
    // The bytes decoded before the bad character stay in octets.
    if (v < 0) return false;
    bloc = bloc << 6 | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      octets += static_cast<char>((bloc >> bits) & 0xFF);
    }
  }
  return true;
}

}  // namespace korv::dap
