// The message log: errors (red, counted) and information lines (black).
#pragma once

#include <string>

#include "engine/contexte.h"

namespace korv {

void ErreurAsm(TContexteAsm& ctx, int passe, const std::string& nomFichier, int numLigne,
               const std::string& texte);
void AjouteMessage(TContexteAsm& ctx, const std::string& texte);
// Saves every entry of the message list as the destination's "_msg.txt".
void EnregistreMessages(TContexteAsm& ctx);

}  // namespace korv
