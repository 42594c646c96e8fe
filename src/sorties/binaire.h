// Binary images: EPROM padding, Korvel layout, Intel HEX file, and the
// emulator symbol file.
#pragma once

#include "socle/contexte.h"

namespace korv {

void ComplementEprom(TContexteAsm& ctx);
void ComplementKorv(TContexteAsm& ctx);
void EcritHex(TContexteAsm& ctx);
void EcritSymEmu(TContexteAsm& ctx);

}  // namespace korv
