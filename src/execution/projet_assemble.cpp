// Loading a project: assembled as korvasm assembles it, with the map.
#include "assemblage/assemblage.h"
#include "execution/programme.h"
#include "socle/fichiers.h"
#include "sorties/listing.h"

namespace korv {

namespace {

// The symbols as the symbol file shows them: internal ones ("*...") left out.
void PrendSymboles(const TContexteAsm& ctx, TProgramme& programme) {
  // Only the low 16 bits of a value are kept: 12345H becomes 2345H.
  for (const auto& x : ctx.Etiq.Entrees()) {
    if (x.Nom.empty() || x.Nom[0] == '*') continue;
    programme.Symboles.push_back({std::string(VueNomCourt(x.Nom)),
                                  static_cast<std::uint16_t>(x.Rec.Valeur & 0xFFFF), x.Rec.Genre});
  }
}

}  // namespace

IssueChargement AssembleProgramme(TContexteAsm& ctx, const std::string& nom, TProgramme& programme,
                                  std::string& message) {
  // The map must be asked for before assembling, since PrendImage finds the start address from its
  // statements.
  ctx.GenCarte = true;
  try {
    AssembleProjet(ctx);
  } catch (const ErreurFichier& err) {
    // A file error becomes a refusal with its own text; other exceptions go on to the caller.
    message = err.what();
    return IssueChargement::Refuse;
  }
  const IssueChargement issue = IssueAssemblage(ctx, nom, message);
  return issue == IssueChargement::Charge ? PrendImage(ctx, nom, programme, message) : issue;
}

// The first condition that holds gives the message, so a failed write is told before errors in the
// source. Only the last test returns ErreursProjet; the others refuse.
IssueChargement IssueAssemblage(const TContexteAsm& ctx, const std::string& nom, std::string& message) {
  if (!ctx.EchecEcriture.empty()) {
    message = ctx.EchecEcriture;
    return IssueChargement::Refuse;
  }
  if (ctx.SortiesRefusees) {
    message = "Le projet " + nom + " n'a écrit aucune sortie : l'une d'elles est un fichier qu'il lit";
    return IssueChargement::Refuse;
  }
  if (ctx.ArretVerifications) {
    message = "Le projet " + nom + " n'a pas pu être assemblé";
    return IssueChargement::Refuse;
  }
  if (ctx.CptErr > 0 || ctx.Fatal) {
    message = "Le projet " + nom + " a des erreurs : rien à exécuter";
    return IssueChargement::ErreursProjet;
  }
  return IssueChargement::Charge;
}

IssueChargement PrendImage(TContexteAsm& ctx, const std::string& nom, TProgramme& programme,
                           std::string& message) {
  if (ctx.IndCode <= 0) {
    message = "Le projet " + nom + " ne produit aucun octet à exécuter";
    return IssueChargement::Refuse;
  }
  const auto& enonces = ctx.Carte.Enonces;
  // The address of the image's byte 0: a first statement at 0103H whose bytes begin at index 3
  // gives 0100H. With no statement in the map, the origin serves.
  const std::int32_t debut = enonces.empty() ? ctx.AdrOrg : enonces.front().Adresse - enonces.front().IndImage;
  // The sum is signed and 32 bits wide, so a start below 0 shows. Code may end exactly at FFFFH:
  // FF00H plus 256 bytes is 65536, which passes.
  if (debut < 0 || debut + ctx.IndCode > static_cast<std::int32_t>(TailleMemoire)) {
    message = "Le code du projet " + nom + " (" + std::to_string(ctx.IndCode) +
              " octets) ne tient pas à son adresse : il dépasserait FFFFH";
    return IssueChargement::Refuse;
  }
  programme = TProgramme{};
  programme.FichiersLus = ctx.ListeSrcProj;
  programme.FichiersLus.insert(programme.FichiersLus.end(), ctx.FichiersLus.begin(), ctx.FichiersLus.end());
  // Only the first IndCode elements of Code belong to the image.
  programme.Blocs.push_back({static_cast<std::uint16_t>(debut),
                             std::vector<std::uint8_t>(ctx.Code.begin(), ctx.Code.begin() + ctx.IndCode)});
  // The program is entered at its first byte.
  programme.Chargement = programme.Entree = static_cast<std::uint16_t>(debut);
  programme.AvecCarte = true;
  // The map is moved, not copied: enonces refers into it and must not be used after this, nor may
  // the caller expect the map in ctx.
  programme.Carte = std::move(ctx.Carte);
  PrendSymboles(ctx, programme);
  return IssueChargement::Charge;
}

}  // namespace korv
