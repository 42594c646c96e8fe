/*
 * Holds the keyword table, the set-up and clearing of an assembly context, and the system clock.
 * Keywords are split once from a text, then found through a sorted index of packed keys. The
 * context borrows its owner and either borrows a clock or makes its own.
 */
#include "engine/contexte.h"

#include <chrono>
#include <ctime>
#include <algorithm>

namespace korv {

namespace {
constexpr const char* TexteMotsCles =
    "PUSH,POP,LXI,INX,DCX,DAD,STAX,LDAX,INR,DCR,ORA,XRA,ANA,CMP,ADD,SUB,ADC,SBB,MOV,MVI,RST,"
    "ADI,ACI,OUT,SUI,IN,SBI,ANI,XRI,ORI,CPI,STA,LDA,JNZ,JMP,CNZ,JZ,CZ,CALL,JNC,CNC,JC,LHLD,"
    "SHLD,CC,JPO,CPO,JPE,CPE,JP,CP,JM,CM,NOP,RLC,RRC,RAL,RAR,RIM,DAA,CMA,SIM,STC,CMC,HLT,RZ,"
    "RET,RNC,RC,RPO,XTHL,RPE,PCHL,XCHG,RP,DI,RM,SPHL,EI,RNZ,IF,ELSE,ELSEIF,ENDIF,EQU,ORG,"
    "DATA,IND,DB,DW,DF,RES,DS,PUBLIC,USE,MACRO,ENDM,END,INCLUDE,STRUCT,ENDS,SYSDATE,SYSTIME,"
    "RADIX";

// Keywords are at most 7 letters: packed upper-case into a 64-bit key.
std::uint64_t CleMot(std::u32string_view mot) {
  // Zero means "not a keyword" to Cherche, so it also serves for empty, overlong and non-ASCII
  // words. "DB" packs to 0x4442.
  if (mot.empty() || mot.size() > 8) return 0;
  std::uint64_t cle = 0;
  for (char32_t c : mot) {
    if (c >= U'a' && c <= U'z') c -= 32;
    if (c > 127) return 0;
    cle = cle << 8 | c;
  }
  return cle;
}

}  // namespace

// A word's index is its position in the text (PUSH 0, POP 1, LXI 2). TableOpcodes and FormeDe
// follow the same order.
TableMotsCles::TableMotsCles() {
  std::string mot;
  for (const char* p = TexteMotsCles;; ++p) {
    if (*p == ',' || *p == 0) {
      mots_.push_back(mot);
      mot.clear();
      if (*p == 0) break;
    } else {
      mot.push_back(*p);
    }
  }
}

int TableMotsCles::Cherche(std::u32string_view mot) const {
  // Built at the first call and shared by later ones, whichever table they are made on.
  static const auto index = [this] {
    std::vector<std::pair<std::uint64_t, int>> cles;
    for (int i = 0; i < Nombre(); ++i) {
      std::u32string m(mots_[static_cast<size_t>(i)].begin(), mots_[static_cast<size_t>(i)].end());
      cles.emplace_back(CleMot(m), i);
    }
    std::sort(cles.begin(), cles.end());
    return cles;
  }();
  std::uint64_t cle = CleMot(mot);
  if (cle == 0) return -1;
  // Paired with -1, the key sorts before its own entry, whose index is 0 or more.
  auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(cle, -1));
  return it != index.end() && it->first == cle ? it->second : -1;
}

// Horloge may refer to what horlogePropre_ owns, so horlogePropre_ must be declared first in the
// class.
TContexteAsm::TContexteAsm(IProprietaire& proprietaire, IHorloge* horloge)
    : horlogePropre_(horloge ? nullptr : std::make_unique<HorlogeSysteme>()),
      Proprietaire(proprietaire),
      Horloge(horloge ? *horloge : *horlogePropre_) {}

void TContexteAsm::LibereEtiq() { Etiq.Vide(); }
void TContexteAsm::LibereMacros() { ListeStrMac.clear(); }
void TContexteAsm::LibereMacDev() { ListeMacDev.clear(); }
void TContexteAsm::LibereStructs() { ListeStrStr.clear(); }
void TContexteAsm::LibereEtiMod() {
  ListeEtiMod.clear();
  // AjouteEtiqModule adds nothing while this is null.
  EtiqModule = nullptr;
}

std::uint32_t HorlogeSysteme::Ticks() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DateHeure HorlogeSysteme::Maintenant() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace korv
