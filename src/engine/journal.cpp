/*
 * Appends errors and information lines to the context's message list, tells the owner about each,
 * and saves the list as text on request.
 */
#include "engine/journal.h"

#include "engine/fichiers.h"

namespace korv {

void ErreurAsm(TContexteAsm& ctx, int passe, const std::string& nomFichier, int numLigne,
               const std::string& texte) {
  // Pass 0 marks an error without a source position. Otherwise the text reads like "[2] Fichier X,
  // Ligne 12, Virgule manquante".
  std::string entree = passe == 0 ? texte
                                  : "[" + std::to_string(passe) + "] Fichier " + nomFichier +
                                        ", Ligne " + std::to_string(numLigne) + ", " + texte;
  ctx.Messages.push_back({entree, true});
  ctx.AsmErrMsg = entree;
  ctx.Proprietaire.MessageAjoute(entree, true);
  // Counted before the refresh, so the status shows this error too.
  ++ctx.CptErr;
  ctx.Proprietaire.RafraichitStatut(ctx.CptErr);
}

void AjouteMessage(TContexteAsm& ctx, const std::string& texte) {
  ctx.Messages.push_back({texte, false});
  ctx.AsmErrMsg.clear();
  ctx.Proprietaire.MessageAjoute(texte, false);
}

void EnregistreMessages(TContexteAsm& ctx) {
  std::vector<std::string> lignes;
  lignes.reserve(ctx.Messages.size());
  for (const auto& m : ctx.Messages) lignes.push_back(m.Texte);
  EcritFichierTexte(NomSortie(ctx.Proprietaire.Destination(), "_msg.txt"), lignes);
}

}  // namespace korv
