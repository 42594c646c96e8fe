#include "enonces/lignes_listing.h"

#include <algorithm>

#include "socle/fichiers.h"
#include "socle/hexa.h"

namespace korv {

const char* const PrefixeBlanc = "                    ";

namespace {

bool EstBlanche(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

}  // namespace

void AjouteLigneListing(EtatLigne& e, std::string texte) {
  if (!e.Ctx.GenListing) return;
  if (e.Contexte == "#")
    texte.insert(0, "> ");
  else if (!e.Contexte.empty())
    texte.insert(0, std::string(static_cast<std::size_t>(std::max(0, e.Ctx.ProfMacro)), '+') + " ");
  e.Ctx.Listing.push_back(std::move(texte));
}

void ListeSansAdresse(EtatLigne& e, std::string_view ligne) {
  if (!e.Ctx.GenListing) return;
  std::string texte(PrefixeBlanc);
  texte.append(ligne);
  AjouteLigneListing(e, std::move(texte));
}

namespace {

// A statement line: the address, what the caller puts after it, the text
// from column 21 on.
template <class Colonnes>
void LigneAdresse(EtatLigne& e, std::int32_t adresse, Colonnes colonnes) {
  std::string ligne;
  ligne.reserve(24 + e.LigneListe.size());
  AjouteHexa(ligne, static_cast<std::uint32_t>(adresse), 4);
  ligne += "H  ";
  colonnes(ligne);
  if (ligne.size() < 20) ligne.append(20 - ligne.size(), ' ');
  ligne.append(e.LigneListe);
  AjouteLigneListing(e, std::move(ligne));
}

void ListeOctets(EtatLigne& e) {
  auto& ctx = e.Ctx;
  if (e.IndMot == MotRES || e.IndMot == MotDS) {
    LigneAdresse(e, ctx.AdrOrg + ctx.IndDebCode, [](std::string&) {});
    ctx.IndDebCode = ctx.IndCode;
    return;
  }
  while (ctx.IndDebCode < ctx.IndCode) {
    LigneAdresse(e, ctx.AdrOrg + ctx.IndDebCode, [&](std::string& ligne) {
      for (int k = 0; k < 4 && ctx.IndDebCode < ctx.IndCode; ++k, ++ctx.IndDebCode) {
        AjouteHexa(ligne, ctx.IndDebCode < TailleImage ? ctx.Code[static_cast<size_t>(ctx.IndDebCode)] : 0, 2);
        ligne.push_back(' ');
      }
    });
    e.LigneListe = {};
  }
}

void ListeSansOctets(EtatLigne& e) {
  auto& ctx = e.Ctx;
  auto valeur = [&](std::int32_t v) {
    LigneAdresse(e, v, [](std::string& ligne) { ligne.append(13, ' '); });
  };
  switch (e.IndMot) {
    case MotIF: case MotELSE: case MotELSEIF: case MotENDIF:
    case MotENDM: case MotINCLUDE: case MotENDS:
      break;
    // A structure declaration or instance has listed its own lines already
    // and ends like ENDS.
    case MotSTRUCT: case MotInstance:
      break;
    case MotEQU: valeur(e.ValEqu); break;
    case MotORG: valeur(ctx.AdrOrg + ctx.IndCode); break;
    case SansMot:
      if (!EstBlanche(e.LigneListe)) valeur(ctx.AdrOrg + ctx.IndCode);
      break;
    default:
      ListeSansAdresse(e, e.LigneListe);
      break;
  }
}

}  // namespace

void ListeInstruction(EtatLigne& e) {
  auto& ctx = e.Ctx;
  if (ctx.IndCode != ctx.IndDebCode)
    ListeOctets(e);
  else
    ListeSansOctets(e);
  if (!ctx.AsmErrMsg.empty()) {
    ctx.Listing.push_back(ctx.AsmErrMsg);
    ctx.AsmErrMsg.clear();
  }
}

}  // namespace korv
