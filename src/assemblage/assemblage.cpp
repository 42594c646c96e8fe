#include "assemblage/assemblage.h"

#include <cstdio>

#include "socle/fichiers.h"
#include "socle/hexa.h"
#include "socle/journal.h"
#include "sorties/binaire.h"
#include "sorties/listing.h"
#include "enonces/processeur.h"
#include "lecture/releve_noms.h"

namespace korv {

namespace {

bool Verifications(TContexteAsm& ctx) {
  if (ctx.ListeSrcProj.empty()) {
    ErreurAsm(ctx, 0, "", 0, "Aucun fichier source à assembler");
    return false;
  }
  for (const auto& chemin : ctx.ListeSrcProj) {
    // A folder passes: reading it says what it is.
    if (ctx.Fichiers.Nature(chemin) == NatureFichier::Absent) {
      ErreurAsm(ctx, 0, "", 0, "Fichier source absent " + chemin);
      return false;
    }
    if (CheminDestination(ctx).empty()) {
      ErreurAsm(ctx, 0, "", 0, "Aucun fichier destination");
      return false;
    }
  }
  return true;
}

void Reinitialise(TContexteAsm& ctx) {
  ctx.LibereEtiq();
  ctx.Listing.Vide();
  ctx.LibereMacros();
  ctx.LibereMacDev();
  ctx.LibereStructs();
  ctx.LibereEtiMod();
  ctx.PileIf.clear();
  ctx.ProfMacro = ctx.IndCode = ctx.IndDebCode = ctx.AdrOrg = 0;
  ctx.CptErr = ctx.CptLig = ctx.IndMacDev = 0;
  ctx.Radix = 'N';
  ctx.Fatal = false;
  ctx.Profondeur = 0;
  ctx.LigneCourante = nullptr;
  ctx.FichiersLus.clear();
  ctx.AdressesPasse1.clear();
  ctx.IndAdresse = 0;
  ctx.ErreurPhaseVue = false;
  ctx.Carte.Vide();
}

void RepartAZero(TContexteAsm& ctx) {
  ctx.IndCode = ctx.IndDebCode = ctx.AdrOrg = ctx.IndMacDev = 0;
  ctx.Radix = 'N';
}

void Passe1(TContexteAsm& ctx, TexteSource& lignes) {
  for (std::size_t i = 0; !ctx.Fatal && i < ctx.ListeSrcProj.size(); ++i) {
    std::string chemin = ctx.ListeSrcProj[i];
    LitSourceAsm(ctx, chemin, lignes);
    ctx.ListeEtiMod.push_back(std::make_unique<ListeSymbolesModule>());
    ctx.EtiqModule = ctx.ListeEtiMod.back().get();
    // Room for one symbol every two lines, which programs seldom pass: what
    // is not filled is never touched, so costs no memory. The index, which
    // every slot of costs, for one every four lines; it grows past that.
    const std::size_t lignesModule = lignes.Lignes.size();
    const auto nombre = static_cast<std::size_t>(ctx.Etiq.Nombre());
    ctx.Etiq.Prevoit(nombre + lignesModule / 2, nombre + lignesModule / 4);
    if (ctx.GenListing) ctx.EtiqModule->Prevoit(lignesModule / 2);
    AssembleFichier(ctx, lignes.Lignes, NomSansRepertoire(chemin), "", 1, false, {chemin});
  }
}

// The pseudo-module that defines _END_ and _ORG_ from the end of pass 1.
TexteSource ModuleOrgEnd(const TContexteAsm& ctx) {
  std::string org = Hexa(static_cast<std::uint32_t>(ctx.AdrOrg) & 0xFFFF, 4);
  if (org[0] > '9') org.insert(0, "0");
  std::string texte = "_END_ EQU $\n_ORG_ EQU " + org + "H";
  TexteSource source;
  source.Texte.assign(texte.begin(), texte.end());
  source.Lignes = DecoupeVues(source.Texte);
  return source;
}

void Passe2(TContexteAsm& ctx, TexteSource& lignes) {
  for (std::size_t i = 0; !ctx.Fatal && i < ctx.ListeSrcProj.size(); ++i) {
    std::string chemin = ctx.ListeSrcProj[i];
    std::string nom = NomSansRepertoire(chemin);
    LitSourceAsm(ctx, chemin, lignes);
    if (ctx.GenListing) EnteteModule(ctx, nom);
    AssembleFichier(ctx, lignes.Lignes, nom, "", 2, false, {chemin});
    if (!ctx.ListeEtiMod.empty()) {
      ctx.EtiqModule = ctx.ListeEtiMod.front().get();
      SymbolesModule(ctx, nom);
      ctx.ListeEtiMod.erase(ctx.ListeEtiMod.begin());
    }
    ctx.EtiqModule = nullptr;
  }
}

// fichierListing: where the listing goes as it grows, when it is made.
void Sorties(TContexteAsm& ctx, IFichierEnEcriture* fichierListing) {
  const std::string dest = CheminDestination(ctx);
  // The order of CompareEtiq, by a key computed once per symbol; only the
  // listing and the symbol file show it.
  if (ctx.GenListing || ctx.GenSymEmu)
    ctx.Etiq.TrieParCle(CleEtiq);
  if (ctx.GenListing && !ctx.Fatal) SymbolesProjet(ctx);
  if (ctx.GenSymEmu) EcritSymEmu(ctx);
  if (ctx.GenListing && !ctx.Fatal) {
    InfosProjet(ctx);
    ctx.Listing.TermineDans(*fichierListing, NomSortie(dest, ".lst"));
  }
  if (!ctx.Fatal) {
    if (ctx.GenEprom) ComplementEprom(ctx);
    if (ctx.GenCompKorv) ComplementKorv(ctx);
    EcritBinaire(ctx);
  }
  if (ctx.GenHex) EcritHex(ctx);
}

// Every output the run may write, against every file it read and the
// owner's own inputs: each one that is an input is reported, naming both,
// and the run then writes nothing.
void VerifieSorties(TContexteAsm& ctx) {
  std::vector<std::string> entrees = ctx.EntreesProprietaire;
  entrees.insert(entrees.end(), ctx.ListeSrcProj.begin(), ctx.ListeSrcProj.end());
  entrees.insert(entrees.end(), ctx.FichiersLus.begin(), ctx.FichiersLus.end());
  for (const auto& sortie : SortiesEcrites(ctx)) {
    const std::string refus = RefusEcriture(ctx.Fichiers, sortie, entrees);
    if (refus.empty()) continue;
    ErreurAsm(ctx, 0, "", 0, refus);
    ctx.SortiesRefusees = true;
  }
}

void Resume(TContexteAsm& ctx) {
  AjouteMessage(ctx, "Lignes assemblées : " + std::to_string(ctx.CptLig));
  AjouteMessage(ctx, "Taille du binaire : " + std::to_string(ctx.IndCode) + " octets");
  AjouteMessage(ctx, "Erreurs : " + std::to_string(ctx.CptErr));
  ctx.FinAsm = ctx.Horloge.Ticks();
  AjouteMessage(ctx, "Temps écoulé : " + std::to_string(ctx.FinAsm - ctx.DebutAsm) + " ms");
  AjouteMessage(ctx, "Fin d'assemblage");
}

}  // namespace

std::vector<std::string> SortiesEcrites(const TContexteAsm& ctx) {
  const std::string destination = CheminDestination(ctx);
  std::vector<std::string> sorties{destination};
  if (ctx.GenListing) sorties.push_back(NomSortie(destination, ".lst"));
  if (ctx.GenSymEmu) sorties.push_back(NomSortie(destination, "_sym.txt"));
  if (ctx.GenHex) sorties.push_back(NomSortie(destination, ".hex"));
  if (ctx.EnregMsg) sorties.push_back(NomSortie(destination, "_msg.txt"));
  return sorties;
}

void AssembleProjet(TContexteAsm& ctx) {
  ctx.DebutAsm = ctx.Horloge.Ticks();
  ctx.ListeSrcProj = ctx.Proprietaire.Sources();
  const std::string dossier = ctx.Proprietaire.DossierProjet();
  for (auto& source : ctx.ListeSrcProj) source = CheminDepuis(dossier, source);
  ctx.SortiesRefusees = false;
  ctx.ArretVerifications = false;
  ctx.EchecEcriture.clear();
  ctx.References.Vide();
  if (!Verifications(ctx)) {
    ctx.ArretVerifications = true;
    return;
  }
  TexteSource lignes;
  Reinitialise(ctx);
  Passe1(ctx, lignes);
  const TexteSource orgEnd = ModuleOrgEnd(ctx);
  AssembleFichier(ctx, orgEnd.Lignes, "_orgend_.asm", "", 1, false);
  RepartAZero(ctx);
  // Pass 1 read every file of the run: no output may go over one of them.
  VerifieSorties(ctx);
  // The listing goes to its file as pass 2 makes it, in pieces of one
  // buffer; the file shows only once complete, and is dropped on a fatal
  // error or an exception.
  std::unique_ptr<IFichierEnEcriture> fichierListing;
  if (ctx.GenListing && !ctx.SortiesRefusees)
    fichierListing = ctx.Fichiers.CommenceEcriture(NomSortie(CheminDestination(ctx), ".lst"));
  struct FinDeversement {
    TexteFichier& listing;
    ~FinDeversement() { listing.DeverseDans(nullptr); }
  } finDeversement{ctx.Listing};
  ctx.Listing.DeverseDans(fichierListing.get());
  Passe2(ctx, lignes);
  if (ctx.GenReferences) CompleteReferences(ctx);
  if (!ctx.SortiesRefusees) Sorties(ctx, fichierListing.get());
  lignes = {};
  Resume(ctx);
  if (ctx.EnregMsg && !ctx.SortiesRefusees) EnregistreMessages(ctx);
}

}  // namespace korv
