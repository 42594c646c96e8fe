/*
 * Appends errors and information lines to the context's message list and hands each new entry to
 * the owner; the whole list can then be written out as text.
 */
#include "socle/journal.h"

#include "socle/fichiers.h"

namespace korv {

void ErreurAsm(TContexteAsm& ctx, int passe, const std::string& nomFichier, int numLigne,
               const std::string& texte, const LieuSource& lieu, bool fatale,
               const LieuCorps& corps) {
  // A few lines repeated by macros could report errors by the million.
  if (ctx.CptErr > ErreursMax) return;  // the run has stopped on that count
  if (ctx.CptErr == ErreursMax && !ctx.Fatal) {
    // Set before the recursion: the nested call then fails this test, logs its message and raises
    // CptErr to ErreursMax + 1, which silences later calls.
    ctx.Fatal = true;
    return ErreurAsm(ctx, passe, nomFichier, numLigne, "Erreur fatale : trop d'erreurs", lieu, true,
                     corps);
  }
  EntreeMessage entree;
  entree.Erreur = true;
  entree.Fatale = fatale;
  entree.Lieu = lieu;
  entree.Corps = corps;
  if (passe != 0)
    entree.Texte = "[" + std::to_string(passe) + "] Fichier " + nomFichier + ", Ligne " +
                   std::to_string(numLigne) + ", ";
  // Taken before texte is appended, so Detail() skips the prefix; it is 0 when passe is 0.
  entree.DebutDetail = entree.Texte.size();
  entree.Texte += texte;
  ctx.AsmErrMsg = entree.Texte;
  ctx.Messages.push_back(std::move(entree));
  // entree has been moved from, so the owner gets the stored entry.
  ctx.Proprietaire.MessageAjoute(ctx.Messages.back());
  ++ctx.CptErr;
  ctx.Proprietaire.RafraichitStatut(ctx.CptErr);
}

void AjouteMessage(TContexteAsm& ctx, const std::string& texte) {
  EntreeMessage entree;
  entree.Texte = texte;
  ctx.Messages.push_back(std::move(entree));
  ctx.AsmErrMsg.clear();
  ctx.Proprietaire.MessageAjoute(ctx.Messages.back());
}

void EnregistreMessages(TContexteAsm& ctx) {
  TexteFichier texte;
  for (const auto& m : ctx.Messages) texte.Ligne(m.Texte);
  // A destination "prog.obj" gives "prog_msg.txt".
  EcritFichierTexte(NomSortie(CheminDestination(ctx), "_msg.txt"), texte, ctx.Fichiers);
}

}  // namespace korv
