/*
 * Turns the assembled bytes, the first IndCode of ctx.Code, into output files, and pads them when
 * a target needs it. The two Complement functions write past the image and move IndCode forward,
 * so they have to run before EcritBinaire or EcritHex for the padding to reach the file. The
 * symbol file is built from the symbol table alone.
 */
#include "sorties/binaire.h"

#include <algorithm>

#include "socle/fichiers.h"
#include "socle/hexa.h"
#include "socle/journal.h"
#include "sorties/listing.h"

namespace korv {

namespace {
// The largest image the Korvel layout can pad within the 64 KiB image.
constexpr std::int32_t MaxKorvel = 65526;
}  // namespace

void EcritBinaire(TContexteAsm& ctx) {
  std::string_view octets(reinterpret_cast<const char*>(ctx.Code.data()),
                          static_cast<std::size_t>(ctx.IndCode));
  const std::string destination = CheminDestination(ctx);
  std::string raison;
  if (!ctx.Fichiers.Ecrit(destination, octets, raison)) {
    ctx.EchecEcriture = "Impossible d'écrire le fichier " + destination + " : " + raison;
    ErreurAsm(ctx, 0, "", 0, "Échec de l'écriture du fichier binaire");
  }
}

void ComplementEprom(TContexteAsm& ctx) {
  if (ctx.IndCode > 4096) {
    ErreurAsm(ctx, 0, "", 0, "Binaire généré trop grand pour une Eprom de 4 k-octets");
    return;
  }
  // The image grows to 1, 2 or 4 KiB: 1500 bytes get 548 zeros and end at 2048.
  std::int32_t t = ctx.IndCode < 1024 ? 1024 : ctx.IndCode < 2048 ? 2048 : 4096;
  while (ctx.IndCode < t) ctx.Code[static_cast<size_t>(ctx.IndCode++)] = 0;
  AjouteMessage(ctx, "Génération d'un fichier binaire de " + std::to_string(t) +
                         " octets pour eprom");
}

void ComplementKorv(TContexteAsm& ctx) {
  // At the limit, 65526 bytes and the 0xFE make 65527, which is 253 times 259, so no zero follows
  // and the total stays below 65536.
  if (ctx.IndCode > MaxKorvel) {
    ErreurAsm(ctx, 0, "", 0, "Binaire généré trop grand pour le format Korvel");
    return;
  }
  ctx.Code[static_cast<size_t>(ctx.IndCode++)] = 0xFE;
  while (ctx.IndCode % 253 != 0) ctx.Code[static_cast<size_t>(ctx.IndCode++)] = 0;
}

void EcritHex(TContexteAsm& ctx) {
  TexteFichier& hex = ctx.ListeHex;
  hex.Vide();
  ctx.IndHex = 0;
  while (ctx.IndHex < ctx.IndCode) {
    ctx.LgrHex = std::min(16, ctx.IndCode - ctx.IndHex);
    ctx.AdrHex = ctx.IndHex + ctx.AdrOrg;
    unsigned adr = static_cast<unsigned>(ctx.AdrHex) & 0xFFFF;
    // A record is written in one go: ":", length, address, type, data, sum.
    char* p = hex.Ecriture(9 + 2 * 16 + 2);
    *p++ = ':';
    p = EcritHexa(EcritHexa(p, static_cast<std::uint32_t>(ctx.LgrHex), 2), adr, 4);
    *p++ = '0', *p++ = '0';
    // The type, 00, adds nothing to the sum. One byte 3E at address 0100 gives 01 + 01 + 00 + 3E =
    // 40 in hexadecimal, so the record ends with C0 and its bytes add up to 0 modulo 256.
    ctx.SommeHex = static_cast<std::uint8_t>((adr >> 8) + (adr & 0xFF) + ctx.LgrHex);
    for (int k = 0; k < ctx.LgrHex; ++k) {
      std::uint8_t o = ctx.Code[static_cast<size_t>(ctx.IndHex++)];
      p = EcritHexa(p, o, 2);
      ctx.SommeHex = static_cast<std::uint8_t>(ctx.SommeHex + o);
    }
    hex.Avance(EcritHexa(p, static_cast<std::uint8_t>(256 - ctx.SommeHex), 2));
    hex.FinLigne();
  }
  hex.Ligne(":00000001FF");
  EcritFichierTexte(NomSortie(CheminDestination(ctx), ".hex"), hex, ctx.Fichiers);
  hex.Vide();
}

void EcritSymEmu(TContexteAsm& ctx) {
  TexteFichier sym;
  for (const auto& x : ctx.Etiq.Entrees()) {
    if (!x.Nom.empty() && x.Nom[0] == '*') continue;
    sym << VueNomCourt(x.Nom);
    // Asked for once the name is in: an append can move the buffer and leave an earlier pointer
    // dangling.
    char* p = sym.Ecriture(5);
    *p++ = ' ';
    sym.Avance(EcritHexa(p, static_cast<unsigned>(x.Rec.Valeur) & 0xFFFF, 4));
    sym.FinLigne();
  }
  EcritFichierTexte(NomSortie(CheminDestination(ctx), "_sym.txt"), sym, ctx.Fichiers);
}

}  // namespace korv
