// Memory as the editors' memory and disassembly views ask for it.
#include "protocole/dap/adaptateur.h"
#include "protocole/dap/base64.h"
#include "protocole/dap/erreur.h"
#include "simulation/desassembleur.h"
#include "socle/hexa.h"

namespace korv::dap {

namespace {

constexpr std::int64_t TailleMemoire = 0x10000;
// No view shows more at once; a larger request is cut.
constexpr std::int64_t InstructionsMax = 4096;

// A row outside the memory needs more digits than the 16-bit Reference gives: the first address
// past the end comes out as 0x10000. A negative is masked to 24 bits first, so -1 becomes
// 0xFFFFFF.
std::string ReferenceLongue(std::int64_t adresse) {
  return adresse >= 0 && adresse < TailleMemoire ? Reference(static_cast<std::uint16_t>(adresse))
                                                 : "0x" + Hexa(static_cast<std::uint32_t>(adresse & 0xFFFFFF), 5);
}

}  // namespace

// "0x..." in hexadecimal, else an expression over the symbols and registers;
// plus the offset.
std::uint16_t TAdaptateur::AdresseReference(const json& reference, const json& decalage) const {
  const std::string texte = reference.get<std::string>();
  std::int64_t adresse = 0;
  if (texte.size() > 2 && texte[0] == '0' && (texte[1] == 'x' || texte[1] == 'X')) {
    std::size_t fin = 0;
    try {
      adresse = std::stoll(texte.substr(2), &fin, 16);
    } catch (const std::exception&) {
      fin = 0;
    }
    // The whole text after the prefix has to be consumed: "0x12G" stops with fin at 2 where 3 is
    // needed. A text on which stoll throws leaves fin at 0, which can't match either, since at
    // least one character follows the prefix.
    if (fin != texte.size() - 2) throw ErreurRequete("Référence de mémoire illisible : « " + texte + " »");
  } else {
    std::string erreur;
    const auto v = Valeur(texte, erreur);
    if (!v) throw ErreurRequete("Référence de mémoire illisible : « " + texte + " » (" + erreur + ")");
    adresse = *v;
  }
  // The offset is added before the range check, so 0x10005 with an offset of -16 is accepted as
  // FFF5. An offset that isn't an integer counts as 0.
  adresse += decalage.is_number_integer() ? decalage.get<std::int64_t>() : 0;
  if (adresse < 0 || adresse >= TailleMemoire) throw ErreurRequete("Adresse hors de la mémoire : " + texte);
  return static_cast<std::uint16_t>(adresse);
}

void TAdaptateur::LitMemoire(const json& a, json& c) {
  auto v = Verrouille();
  ExigeProgramme();
  const std::uint16_t debut = AdresseReference(a.at("memoryReference"), a.value("offset", json(0)));
  const std::int64_t demande = std::max<std::int64_t>(a.at("count").get<std::int64_t>(), 0);
  // Cut at the end of memory, so that the view below can't run past the array: 32 bytes asked from
  // FFF0 give 16 in data and 16 in unreadableBytes.
  const std::int64_t n = std::min(demande, TailleMemoire - debut);
  const auto& m = debogueur_->Session().Machine.Memoire;
  c = {{"address", Reference(debut)},
       {"data", EncodeBase64(std::string_view(reinterpret_cast<const char*>(m.data()) + debut, static_cast<std::size_t>(n)))}};
  if (demande > n) c["unreadableBytes"] = demande - n;
}

// Written as an editor's memory view does: read-only memory too.
void TAdaptateur::EcritMemoire(const json& a, json& c) {
  auto v = Verrouille();
  ExigeArret();
  const std::uint16_t debut = AdresseReference(a.at("memoryReference"), a.value("offset", json(0)));
  std::string octets;
  if (!DecodeBase64(a.at("data").get<std::string>(), octets)) throw ErreurRequete("Données base64 illisibles");
  const std::size_t n = std::min<std::size_t>(octets.size(), static_cast<std::size_t>(TailleMemoire - debut));
  // Checked before the copy, so a refused write leaves the memory untouched. With allowPartial,
  // four bytes at FFFE store two and bytesWritten says 2.
  if (n < octets.size() && !a.value("allowPartial", false))
    throw ErreurRequete("Les données dépassent la fin de la mémoire (0FFFFH)");
  auto& m = debogueur_->Session().Machine.Memoire;
  std::copy_n(octets.begin(), n, m.begin() + debut);
  c["bytesWritten"] = n;
  // The event is left in apres_ instead of being raised here, with debut and n captured by value
  // because these locals don't outlive the call. A write of zero bytes sets no event.
  if (n > 0)
    apres_ = [this, debut, n] {
      Evenement("memory", {{"memoryReference", Reference(debut)}, {"offset", 0}, {"count", n}});
    };
}

void TAdaptateur::Desassemble(const json& a, json& c) {
  auto v = Verrouille();
  ExigeProgramme();
  const std::uint16_t base = AdresseReference(a.at("memoryReference"), a.value("offset", json(0)));
  const std::int64_t decalage = a.value("instructionOffset", std::int64_t{0});
  const std::int64_t nombre = std::clamp<std::int64_t>(a.at("instructionCount").get<std::int64_t>(), 0, InstructionsMax);
  const bool symboles = a.value("resolveSymbols", true);
  const auto& m = debogueur_->Session().Machine.Memoire;
  auto longueur = [&](std::int64_t x) { return LongueurInstruction(m[static_cast<std::size_t>(x)]); };
  // The instructions' addresses from the first asked for: before the base,
  // from the start that falls on the base; past the memory, none.
  std::vector<std::int64_t> adresses;
  std::int64_t suivante = base;
  if (decalage < 0) {
    const std::int64_t recul = std::min(-decalage, InstructionsMax);
    std::vector<std::int64_t> avant;
    // Nothing in memory marks where an instruction starts, so going back means picking a start and
    // walking forward. With at most three bytes each, recul instructions fit in 3 * recul; three
    // neighbouring starts are tried until a walk lands exactly on base. For base 0100 and recul 2
    // they are 00FA, 00FB and 00FC. If none lands, the last walk is kept.
    for (int k = 0; k < 3; ++k) {
      avant.clear();
      std::int64_t x = std::max<std::int64_t>(0, base - 3 * recul + k);
      for (; x < base; x += longueur(x)) avant.push_back(x);
      if (x == base) break;
    }
    // Short instructions give too many entries: the last recul, nearest the base, stay. Close to
    // address 0 there may be too few, and -1 fills the front so that the base still comes at index
    // recul.
    if (static_cast<std::int64_t>(avant.size()) > recul) avant.erase(avant.begin(), avant.end() - recul);
    for (std::int64_t i = static_cast<std::int64_t>(avant.size()); i < recul; ++i) adresses.push_back(-1);
    adresses.insert(adresses.end(), avant.begin(), avant.end());
  } else {
    for (std::int64_t i = 0; i < decalage && suivante < TailleMemoire; ++i) suivante += longueur(suivante);
  }
  // Past the end of memory suivante moves by one per row, so the client still gets as many rows as
  // were asked for, after the cap.
  while (static_cast<std::int64_t>(adresses.size()) < nombre) {
    adresses.push_back(suivante);
    suivante += suivante < TailleMemoire ? longueur(suivante) : 1;
  }
  // Needed when the rows before the base alone exceed the count: an offset of -20 with a count of
  // 5 keeps the first five.
  adresses.resize(static_cast<std::size_t>(nombre));
  const TNommeur& nommeur = debogueur_->Nommeur();
  const NommeAdresse nomme = symboles ? nommeur.Fonction() : NommeAdresse{};
  c["instructions"] = json::array();
  std::int64_t avantInvalide = base - static_cast<std::int64_t>(adresses.size());
  for (const std::int64_t x : adresses) {
    if (x < 0 || x >= TailleMemoire) {
      c["instructions"].push_back({{"address", ReferenceLongue(x < 0 ? avantInvalide++ : x)},
                                   {"instruction", "??"}, {"presentationHint", "invalid"}});
      continue;
    }
    const auto adresse = static_cast<std::uint16_t>(x);
    // The cast wraps the index, so an instruction at FFFF takes its next bytes from 0000 and 0001
    // instead of reading past the array.
    const std::array<std::uint8_t, 3> octets = {m[adresse], m[static_cast<std::uint16_t>(adresse + 1)],
                                                m[static_cast<std::uint16_t>(adresse + 2)]};
    const TInstructionDesassemblee d = korv::Desassemble(octets, adresse, nomme);
    std::string texteOctets;
    for (int i = 0; i < d.Longueur; ++i) texteOctets += (i ? " " : "") + Hexa(octets[static_cast<std::size_t>(i)], 2);
    json instruction = {{"address", Reference(adresse)}, {"instructionBytes", texteOctets}, {"instruction", d.Texte}};
    if (symboles)
      if (std::string nom = nommeur.NomExact(adresse); !nom.empty()) instruction["symbol"] = nom;
    if (const auto lieu = debogueur_->Lieu(adresse)) {
      instruction["location"] = Source(lieu->Fichier);
      instruction["line"] = lieu->Ligne;
    }
    c["instructions"].push_back(instruction);
  }
}

}  // namespace korv::dap
