// Fuzz target: the Intel HEX loader on any text. It loads or refuses with a
// message; what it loads lies within the 64 KiB of memory, in blocks by
// increasing address that do not overlap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "execution/programme.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  korv::TProgramme programme;
  std::string message;
  const korv::IssueChargement issue = korv::LitHex(texte, "essai.hex", programme, message);
  if (issue != korv::IssueChargement::Charge) {
    if (message.empty()) std::abort();
    return 0;
  }
  std::size_t fin = 0;
  for (const auto& bloc : programme.Blocs) {
    if (bloc.Octets.empty() || bloc.Adresse < fin || bloc.Adresse + bloc.Octets.size() > 65536)
      std::abort();
    fin = bloc.Adresse + bloc.Octets.size();
  }
  return 0;
}
