// The message log: errors (red, counted) and information lines (black).
#pragma once

#include <string>

#include "socle/contexte.h"

namespace korv {

// Reports an error; lieu tells where its line lies in the files the run read,
// fatale that it stops the run (the caller sets Fatal), corps where a line
// of an expansion or instance lies in its body. The error that would
// pass ErreursMax stops the run itself (Fatal set here); none is reported
// after it.
void ErreurAsm(TContexteAsm& ctx, int passe, const std::string& nomFichier, int numLigne,
               const std::string& texte, const LieuSource& lieu = {}, bool fatale = false,
               const LieuCorps& corps = {});
void AjouteMessage(TContexteAsm& ctx, const std::string& texte);
// Saves every entry of the message list as the destination's "_msg.txt".
void EnregistreMessages(TContexteAsm& ctx);

}  // namespace korv
