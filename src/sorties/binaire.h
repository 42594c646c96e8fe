// Binary images: the destination file, EPROM padding, Korvel layout, Intel
// HEX file, and the emulator symbol file.
#pragma once

#include "socle/contexte.h"

namespace korv {

// The image as the destination file; a failure is kept in EchecEcriture and
// reported in the message list.
void EcritBinaire(TContexteAsm& ctx);
void ComplementEprom(TContexteAsm& ctx);
void ComplementKorv(TContexteAsm& ctx);
void EcritHex(TContexteAsm& ctx);
void EcritSymEmu(TContexteAsm& ctx);

}  // namespace korv
