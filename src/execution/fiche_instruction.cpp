/*
 * Describes and encodes single 8080/8085 instructions, outside a full assembly, and gives a short
 * French text for each directive listed. A word is looked up in the assembler's keyword table, and
 * its position there indexes the opcode table, the instruction's form and the notices, so these
 * must all keep the same order. The form then decides the syntax, the bit pattern and the length
 * shown on the card, and how OctetsInstruction reads the operands. A word or operand that cannot
 * be read gives an empty result rather than an error message.
 */
#include "execution/fiche_instruction.h"

#include "enonces/encodeur.h"
#include "execution/nombre.h"
#include "lecture/scanner.h"
#include "simulation/etats.h"
#include "socle/symboles.h"

namespace korv {

using enum TForme;

namespace {

// What Intel's documentation of each instruction says of it, beside what the
// encoder and the T-state table give.
struct TNotice {
  // Names the flags the instruction changes, separated by spaces; empty when it changes none.
  std::string_view Drapeaux;
  // Adds what the list of flags cannot say, such as a flag forced to a fixed value, or POP
  // changing flags only for PSW.
  std::string_view Precision;
  std::string_view Effet;
};

constexpr std::string_view Tous = "S Z AC P CY";
constexpr std::string_view SansCY = "S Z AC P";
constexpr std::string_view CY = "CY";
constexpr std::string_view Aucun = "";
// Shared by the OR and exclusive OR forms. The AND forms carry their own text because they set AC
// instead of clearing it.
constexpr std::string_view Logique0 = "CY = 0, AC = 0";

// In the keyword table's order of the mnemonics (TableOpcodes).
constexpr TNotice Notices[NbMnemoniques] = {
    {Aucun, "", "empile une paire (B, D, H ou PSW)"},                        // PUSH
    {Aucun, "POP PSW les charge tous depuis la pile", "dépile une paire"},   // POP
    {Aucun, "", "charge une paire d'une valeur de 16 bits"},                 // LXI
    {Aucun, "", "incrémente une paire"},                                     // INX
    {Aucun, "", "décrémente une paire"},                                     // DCX
    {CY, "", "HL ← HL + paire"},                                             // DAD
    {Aucun, "", "(paire B ou D) ← A"},                                       // STAX
    {Aucun, "", "A ← (paire B ou D)"},                                       // LDAX
    {SansCY, "", "r ← r + 1"},                                               // INR
    {SansCY, "", "r ← r − 1"},                                               // DCR
    {Tous, Logique0, "A ← A OU r"},                                          // ORA
    {Tous, Logique0, "A ← A OU exclusif r"},                                 // XRA
    {Tous, "CY = 0, AC = 1", "A ← A ET r"},                                  // ANA
    {Tous, "", "compare r à A (A − r, A inchangé)"},                         // CMP
    {Tous, "", "A ← A + r"},                                                 // ADD
    {Tous, "", "A ← A − r"},                                                 // SUB
    {Tous, "", "A ← A + r + CY"},                                            // ADC
    {Tous, "", "A ← A − r − CY"},                                            // SBB
    {Aucun, "", "r1 ← r2"},                                                  // MOV
    {Aucun, "", "r ← données"},                                              // MVI
    {Aucun, "", "appel de l'adresse 8 × n"},                                 // RST
    {Tous, "", "A ← A + données"},                                           // ADI
    {Tous, "", "A ← A + données + CY"},                                      // ACI
    {Aucun, "", "port ← A"},                                                 // OUT
    {Tous, "", "A ← A − données"},                                           // SUI
    {Aucun, "", "A ← port"},                                                 // IN
    {Tous, "", "A ← A − données − CY"},                                      // SBI
    {Tous, "CY = 0, AC = 1", "A ← A ET données"},                            // ANI
    {Tous, Logique0, "A ← A OU exclusif données"},                           // XRI
    {Tous, Logique0, "A ← A OU données"},                                    // ORI
    {Tous, "", "compare données à A (A − données, A inchangé)"},             // CPI
    {Aucun, "", "(adresse) ← A"},                                            // STA
    {Aucun, "", "A ← (adresse)"},                                            // LDA
    {Aucun, "", "saut si Z = 0"},                                            // JNZ
    {Aucun, "", "saut"},                                                     // JMP
    {Aucun, "", "appel si Z = 0"},                                           // CNZ
    {Aucun, "", "saut si Z = 1"},                                            // JZ
    {Aucun, "", "appel si Z = 1"},                                           // CZ
    {Aucun, "", "appel"},                                                    // CALL
    {Aucun, "", "saut si CY = 0"},                                           // JNC
    {Aucun, "", "appel si CY = 0"},                                          // CNC
    {Aucun, "", "saut si CY = 1"},                                           // JC
    {Aucun, "", "L ← (adresse), H ← (adresse + 1)"},                         // LHLD
    {Aucun, "", "(adresse) ← L, (adresse + 1) ← H"},                         // SHLD
    {Aucun, "", "appel si CY = 1"},                                          // CC
    {Aucun, "", "saut si P = 0 (parité impaire)"},                           // JPO
    {Aucun, "", "appel si P = 0 (parité impaire)"},                          // CPO
    {Aucun, "", "saut si P = 1 (parité paire)"},                             // JPE
    {Aucun, "", "appel si P = 1 (parité paire)"},                            // CPE
    {Aucun, "", "saut si S = 0 (positif)"},                                  // JP
    {Aucun, "", "appel si S = 0 (positif)"},                                 // CP
    {Aucun, "", "saut si S = 1 (négatif)"},                                  // JM
    {Aucun, "", "appel si S = 1 (négatif)"},                                 // CM
    {Aucun, "", "aucune opération"},                                         // NOP
    {CY, "", "rotation de A à gauche, CY ← bit 7"},                          // RLC
    {CY, "", "rotation de A à droite, CY ← bit 0"},                          // RRC
    {CY, "", "rotation de A à gauche à travers CY"},                         // RAL
    {CY, "", "rotation de A à droite à travers CY"},                         // RAR
    {Aucun, "", "A ← masques et état des interruptions, entrée série"},      // RIM
    {Tous, "", "ajustement décimal de A"},                                   // DAA
    {Aucun, "", "A ← NON A"},                                                // CMA
    {Aucun, "", "masques des interruptions et sortie série ← A"},            // SIM
    {CY, "CY = 1", "CY ← 1"},                                                // STC
    {CY, "", "CY ← NON CY"},                                                 // CMC
    {Aucun, "", "arrêt jusqu'à une interruption ou un reset"},               // HLT
    {Aucun, "", "retour si Z = 1"},                                          // RZ
    {Aucun, "", "retour"},                                                   // RET
    {Aucun, "", "retour si CY = 0"},                                         // RNC
    {Aucun, "", "retour si CY = 1"},                                         // RC
    {Aucun, "", "retour si P = 0 (parité impaire)"},                         // RPO
    {Aucun, "", "échange HL et le sommet de la pile"},                       // XTHL
    {Aucun, "", "retour si P = 1 (parité paire)"},                           // RPE
    {Aucun, "", "PC ← HL"},                                                  // PCHL
    {Aucun, "", "échange HL et DE"},                                         // XCHG
    {Aucun, "", "retour si S = 0 (positif)"},                                // RP
    {Aucun, "", "interdit les interruptions"},                               // DI
    {Aucun, "", "retour si S = 1 (négatif)"},                                // RM
    {Aucun, "", "SP ← HL"},                                                  // SPHL
    {Aucun, "", "autorise les interruptions"},                               // EI
    {Aucun, "", "retour si Z = 0"},                                          // RNZ
};

const TableMotsCles& Mots() {
  // Built at the first call and then shared by each lookup here, which avoids depending on the
  // order in which static objects are initialised.
  static const TableMotsCles mots;
  return mots;
}

// The position of a mnemonic in the keyword table, -1 for another word.
int IndiceMnemonique(std::string_view mot) {
  const int i = Mots().Cherche(mot);
  // The mnemonics hold the first NbMnemoniques positions, so a directive, found further on, also
  // gives -1. This bound is what lets callers index Notices and TableOpcodes without another
  // check.
  return i >= 0 && i < NbMnemoniques ? i : -1;
}

// These are positions in the keyword table counted from 0, the same as in Notices. A mnemonic
// inserted before them would shift both numbers.
bool EstPortee(int ind) { return ind == 23 || ind == 25; }  // OUT, IN

// The opcode's bits with the register field of its form in letters.
std::string Bits(std::uint8_t base, TForme forme) {
  std::string bits(8, '0');
  // Position 0 of the text is the opcode's highest bit, so the mask starts at 80H and moves right.
  for (int b = 0; b < 8; ++b)
    if (base & (0x80 >> b)) bits[static_cast<std::size_t>(b)] = '1';
  // Letters replace exactly as many digits as the field has bits, so the text stays eight long:
  // 06H, the base of MVI, gives 00000110 and then "00DDD110"; 01H, that of LXI, gives "00RP0001".
  switch (forme) {
    case Pile: case Lxi: case Paire: case Stax: bits.replace(2, 2, "RP"); break;
    case RegHaut: case Mvi: bits.replace(2, 3, "DDD"); break;
    case RegBas: bits.replace(5, 3, "SSS"); break;
    case Mov: bits.replace(2, 6, "DDDSSS"); break;
    case Rst: bits.replace(2, 3, "NNN"); break;
    default: break;
  }
  return bits;
}

// What a form adds to the mnemonic and to the opcode on the card. The views point to literals, so
// they stay valid after the function returns.
struct TOperandes {
  std::string_view Syntaxe;
  // Starts with a space when not empty, so that it can be appended straight after the eight bits.
  std::string_view Donnees;
  // Counts the whole instruction in bytes, opcode included.
  int Longueur;
};

// The port argument matters only for Imm8, the form IN and OUT share with the immediate
// operations; it changes the wording, not the length of two bytes.
TOperandes OperandesDe(TForme forme, bool port) {
  switch (forme) {
    case Pile: case Paire: case Stax: return {"rp", "", 1};
    // The low byte is named first because the processor stores 16-bit values that way; the encoder
    // below follows the same order.
    case Lxi: return {"rp,données16", " données-basses données-hautes", 3};
    case RegHaut: case RegBas: return {"r", "", 1};
    case Mov: return {"r1,r2", "", 1};
    case Mvi: return {"r,données", " données", 2};
    case Rst: return {"n", "", 1};
    case Imm8: return port ? TOperandes{"port", " port", 2} : TOperandes{"données", " données", 2};
    case Adr16: return {"adresse", " adr-basse adr-haute", 3};
    case Seul: break;
  }
  return {"", "", 1};
}

// The opcode of the form with M as its register, or the base itself.
std::uint8_t OpcodeAvecM(std::uint8_t base, TForme forme) {
  switch (forme) {
    // M is register code 110. In the destination field, bits 5 to 3, that is 30H: MVI goes from
    // 06H to 36H.
    case RegHaut: case Mvi: return static_cast<std::uint8_t>(base | 0x30);
    // In the source field the same code is 06H. For MOV only the source becomes M, giving MOV B,M
    // (46H) from 40H; with M on both sides the opcode would be 76H, which is HLT.
    case RegBas: case Mov: return static_cast<std::uint8_t>(base | 0x06);
    default: return base;
  }
}

// The codes come back already shifted to their place in the opcode, so callers only OR them with
// the base. The comparison is exact, which is why the operands are put in upper case first.
std::optional<std::uint8_t> CodeDans(const TableRegistres& table, std::string_view nom) {
  for (int i = 0; i < table.Nombre; ++i)
    if (nom == table.Noms[i]) return table.Codes[i];
  return std::nullopt;
}

// Narrows the view without copying, so the result lives only as long as the text it was given. A
// text of blanks alone becomes empty.
std::string_view Rogne(std::string_view s) {
  while (!s.empty() && EstBlanc(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && EstBlanc(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A data operand: a number, or a name the caller knows.
std::optional<std::int32_t> Valeur(std::string_view texte, const TValeurNom& valeur) {
  texte = Rogne(texte);
  if (texte.empty()) return {};
  // The first character decides: 0FFH starts with a digit and is read as a number, while FFH is
  // taken for a name. A hexadecimal number that begins with a letter therefore needs a leading
  // zero.
  if (EstChiffre(static_cast<unsigned char>(texte[0]))) return LitConstante(texte);
  // The rest must be one single name; a character that cannot belong to a name gives no value, so
  // expressions are not worked out here.
  if (!EstDebutIdent(static_cast<unsigned char>(texte[0]))) return {};
  for (char c : texte)
    if (!EstCarNom(static_cast<unsigned char>(c))) return {};
  // The callback may be empty, in which case only numbers can be read.
  return valeur ? valeur(texte) : std::nullopt;
}

// The operands without their comment; none when they hold a string, not
// read here.
std::optional<std::string_view> SansCommentaire(std::string_view texte) {
  std::size_t i = 0;
  // The scan stops at the start of a comment, so a quote or an apostrophe inside the comment does
  // no harm; one before it makes the operands unreadable here.
  while (i < texte.size() && !EstDebutCommentaire(static_cast<unsigned char>(texte[i]))) {
    if (texte[i] == '\'' || texte[i] == '"') return std::nullopt;
    ++i;
  }
  return Rogne(texte.substr(0, i));
}

}  // namespace

std::optional<TFicheInstruction> FicheInstruction(std::string_view mnemonique) {
  const int ind = IndiceMnemonique(mnemonique);
  // Directives and unknown words have no card.
  if (ind < 0) return std::nullopt;
  const TForme forme = FormeDe(ind);
  const std::uint8_t base = TableOpcodes[ind];
  const TOperandes op = OperandesDe(forme, EstPortee(ind));
  const TNotice& notice = Notices[ind];
  TFicheInstruction f;
  // The name is taken from the table rather than from the argument, so the card shows the table's
  // spelling.
  f.Mnemonique = Mots().Mot(ind);
  // The space is added only when there are operands: "MVI r,données" but plain "NOP".
  f.Syntaxe = f.Mnemonique + (op.Syntaxe.empty() ? "" : " " + std::string(op.Syntaxe));
  f.Codage = Bits(base, forme) + std::string(op.Donnees);
  f.Longueur = op.Longueur;
  // The base opcode's count stands for the form with ordinary registers; the two fields after it
  // are filled only when another count exists.
  f.Etats = EtatsT[base];
  // The table holds the extra T-states of a condition that is met, so the card gets the sum. Zero
  // means no such case, and the field stays empty.
  if (EtatsSiPris[base]) f.EtatsSiPris = EtatsT[base] + EtatsSiPris[base];
  // Compares the count of the same instruction using M. For a form without a register field
  // OpcodeAvecM returns the base, so the counts are equal and nothing is recorded.
  if (const int m = EtatsT[OpcodeAvecM(base, forme)]; m != f.Etats) f.EtatsAvecM = m;
  f.Drapeaux = notice.Drapeaux;
  f.Precision = notice.Precision;
  f.Effet = notice.Effet;
  return f;
}

// Encodes one instruction from its text, or returns no bytes when the mnemonic or an operand
// cannot be read. The opcode is the base with the register codes ORed in, followed by the data.
std::vector<std::uint8_t> OctetsInstruction(std::string_view mnemonique,
                                            std::string_view operandes,
                                            const TValeurNom& valeur) {
  const int ind = IndiceMnemonique(mnemonique);
  const auto lisibles = SansCommentaire(operandes);
  if (ind < 0 || !lisibles) return {};
  // This string must stay alive to the end of the function, since the operand views below point
  // into it. Names reach the callback in upper case for the same reason.
  const std::string texte = Majuscules(*lisibles);
  const std::string_view tout = texte;
  const std::size_t virgule = tout.find(',');
  // Without a comma, virgule is npos and substr takes the whole text, so a lone operand is always
  // the first one.
  const std::string_view premier = Rogne(tout.substr(0, virgule));
  const std::string_view second =
      virgule == std::string_view::npos ? std::string_view() : Rogne(tout.substr(virgule + 1));
  const std::uint8_t base = TableOpcodes[ind];
  // Keeps the low eight bits, so negative values come out in two's complement: -1 gives FFH.
  auto octet = [](std::int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
  // Serves the forms with one register or pair. A comma is refused even with nothing after it, so
  // "INR B," gives no bytes.
  auto seul = [&](const TableRegistres& table) -> std::vector<std::uint8_t> {
    const auto code = CodeDans(table, premier);
    if (!code || virgule != std::string_view::npos) return {};
    return {static_cast<std::uint8_t>(base | *code)};
  };
  switch (FormeDe(ind)) {
    // PUSH and POP take PSW; A is turned away before the table is searched, so "PUSH A" gives no
    // bytes whatever RegPile holds.
    case Pile: return premier == "A" ? std::vector<std::uint8_t>{} : seul(RegPile);
    case Paire: return seul(RegPaires);
    case Stax: return seul(RegStax);
    case RegHaut: return seul(RegDest);
    case RegBas: return seul(RegSource);
    case Mov: {
      const auto d = CodeDans(RegDest, premier), s = CodeDans(RegSource, second);
      // MOV M,M has no encoding: its bits, 40H with 30H and 06H, make 76H, which the processor
      // runs as HLT.
      if (!d || !s || (premier == "M" && second == "M")) return {};
      return {static_cast<std::uint8_t>(base | *d | *s)};
    }
    case Lxi: {
      const auto r = CodeDans(RegPaires, premier);
      const auto v = Valeur(second, valeur);
      if (!r || !v) return {};
      // The low byte goes first: LXI H,1234H gives 21H 34H 12H.
      return {static_cast<std::uint8_t>(base | *r), octet(*v), octet(*v >> 8)};
    }
    case Mvi: {
      const auto r = CodeDans(RegDest, premier);
      const auto v = Valeur(second, valeur);
      if (!r || !v) return {};
      return {static_cast<std::uint8_t>(base | *r), octet(*v)};
    }
    case Rst: {
      const auto v = Valeur(premier, valeur);
      // The number has a field of three bits; a larger one would spill into the fixed bits of the
      // opcode, so it is refused rather than cut.
      if (!v || *v < 0 || *v > 7) return {};
      // The shift binds tighter than the OR, so the number moves to bits 5 to 3 before it joins
      // the base: RST 5 is C7H with 28H, or EFH.
      return {static_cast<std::uint8_t>(base | *v << 3)};
    }
    case Imm8: {
      const auto v = Valeur(premier, valeur);
      if (!v || virgule != std::string_view::npos) return {};
      return {base, octet(*v)};
    }
    case Adr16: {
      const auto v = Valeur(premier, valeur);
      if (!v || virgule != std::string_view::npos) return {};
      // Same order as for LXI: CALL 1234H gives CDH 34H 12H.
      return {base, octet(*v), octet(*v >> 8)};
    }
    case Seul:
      // A comment after the mnemonic is accepted, since it was removed before the operands were
      // split.
      if (!premier.empty()) return {};
      return {base};
  }
  return {};
}

// Gives the text for a directive, or an empty view for a mnemonic or another word not in the list.
std::string_view DescriptionDirective(std::string_view mot) {
  struct TDirective {
    // Holds the directive's position in the keyword table, the figure Cherche returns, so the
    // entries below may stand in any order.
    int Ind;
    std::string_view Texte;
  };
  static constexpr TDirective Directives[] = {
      {MotIF, "assemble les lignes qui suivent si l'expression n'est pas nulle"},
      {MotELSE, "assemble les lignes qui suivent si les conditions précédentes étaient fausses"},
      {MotELSEIF, "sinon, assemble les lignes qui suivent si l'expression n'est pas nulle"},
      {MotENDIF, "termine un bloc IF"},
      {MotEQU, "donne au nom de la ligne la valeur de l'expression"},
      {MotORG, "fixe l'adresse où se place le code qui suit"},
      {MotDATA, "écrit un texte ou des nombres (syntaxe Korvel)"},
      {MotIND, "écrit un mot de 16 bits, octet bas d'abord (syntaxe Korvel)"},
      {MotDB, "écrit des octets (nombres ou chaînes)"},
      {MotDW, "écrit des mots de 16 bits, octet bas d'abord"},
      {MotDF, "écrit un nombre en virgule flottante"},
      {MotRES, "réserve des octets sans les écrire"},
      {MotDS, "réserve des octets sans les écrire"},
      {MotPUBLIC, "rend des noms du module visibles des autres modules"},
      {MotUSE, "assemble un autre module, cherché dans le chemin des sources"},
      {MotMACRO, "commence la définition d'une macro"},
      {MotENDM, "termine la définition d'une macro"},
      {MotEND, "termine le fichier"},
      {MotINCLUDE, "insère un fichier, cherché dans le chemin des inclusions"},
      {MotSTRUCT, "commence la déclaration d'une structure"},
      {MotENDS, "termine la déclaration d'une structure"},
      {MotSYSDATE, "écrit la date de l'assemblage"},
      {MotSYSTIME, "écrit l'heure de l'assemblage"},
      {MotRADIX, "fixe la base des nombres écrits sans suffixe"},
  };
  const int ind = Mots().Cherche(mot);
  for (const TDirective& d : Directives)
    if (d.Ind == ind) return d.Texte;
  return {};
}

}  // namespace korv
