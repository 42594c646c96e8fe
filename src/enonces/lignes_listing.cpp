#include "enonces/lignes_listing.h"

#include <algorithm>

#include "socle/hexa.h"

namespace korv {

namespace {

constexpr std::string_view PrefixeBlanc = "                    ";

bool EstBlanche(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

// Starts a listing line with the prefix of the call in progress: "+" per
// macro level and a blank for an expansion, "> " for a structure instance.
TexteFichier& DebutLigne(EtatLigne& e) {
  TexteFichier& l = e.Ctx.Listing;
  if (e.Contexte.empty()) return l;
  if (e.Contexte == "#")
    l << "> ";
  else
    l.Repete(static_cast<std::size_t>(std::max(0, e.Ctx.ProfMacro)), '+') << ' ';
  return l;
}

}  // namespace

void AjouteLigneListing(EtatLigne& e, std::string_view texte) {
  if (!e.Ctx.GenListing) return;
  DebutLigne(e).Ligne(texte);
}

void ListeSansAdresse(EtatLigne& e, std::string_view ligne) {
  if (!e.Ctx.GenListing) return;
  DebutLigne(e) << PrefixeBlanc;
  e.Ctx.Listing.Ligne(ligne);
}

namespace {

// A statement line: the address, what the caller writes after it (thirteen
// characters at most), the text from column 21 on.
template <class Colonnes>
void LigneAdresse(EtatLigne& e, std::int32_t adresse, Colonnes colonnes) {
  TexteFichier& l = DebutLigne(e);
  char* const debut = l.Ecriture(24);
  char* p = EcritHexa(debut, static_cast<std::uint32_t>(adresse), 4);
  *p++ = 'H', *p++ = ' ', *p++ = ' ';
  p = colonnes(p);
  if (p - debut < 20) p = std::fill_n(p, 20 - (p - debut), ' ');
  l.Avance(p);
  l.Ligne(e.LigneListe);
}

void ListeOctets(EtatLigne& e) {
  auto& ctx = e.Ctx;
  if (e.IndMot == MotRES || e.IndMot == MotDS) {
    LigneAdresse(e, ctx.AdrOrg + ctx.IndDebCode, [](char* p) { return p; });
    ctx.IndDebCode = ctx.IndCode;
    return;
  }
  while (ctx.IndDebCode < ctx.IndCode) {
    LigneAdresse(e, ctx.AdrOrg + ctx.IndDebCode, [&](char* p) {
      for (int k = 0; k < 4 && ctx.IndDebCode < ctx.IndCode; ++k, ++ctx.IndDebCode) {
        p = EcritHexa(p, ctx.IndDebCode < TailleImage ? ctx.Code[static_cast<size_t>(ctx.IndDebCode)] : 0, 2);
        *p++ = ' ';
      }
      return p;
    });
    e.LigneListe = {};
  }
}

void ListeSansOctets(EtatLigne& e) {
  auto& ctx = e.Ctx;
  auto valeur = [&](std::int32_t v) {
    LigneAdresse(e, v, [](char* p) { return std::fill_n(p, 13, ' '); });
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
    ctx.Listing.Ligne(ctx.AsmErrMsg);
    ctx.AsmErrMsg.clear();
  }
}

}  // namespace korv
