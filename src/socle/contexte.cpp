/*
 * Prepares the state an assembly run works on: the constructor ties the context to a clock and a
 * file system, and the release functions empty the lists a run fills. The keyword table is built
 * with each context and then only searched, by packed key and linear probing. Each release
 * function also resets what depends on its list, so neither an index nor a pointer outlives the
 * entries.
 */
#include "socle/contexte.h"

#include <chrono>
#include <ctime>
#include <algorithm>

namespace korv {

namespace {
// The order is a contract with IndMots: MOV is the nineteenth word and MotMOV is 18, so a word put
// in the middle shifts every class after it.
constexpr const char* TexteMotsCles =
    "PUSH,POP,LXI,INX,DCX,DAD,STAX,LDAX,INR,DCR,ORA,XRA,ANA,CMP,ADD,SUB,ADC,SBB,MOV,MVI,RST,"
    "ADI,ACI,OUT,SUI,IN,SBI,ANI,XRI,ORI,CPI,STA,LDA,JNZ,JMP,CNZ,JZ,CZ,CALL,JNC,CNC,JC,LHLD,"
    "SHLD,CC,JPO,CPO,JPE,CPE,JP,CP,JM,CM,NOP,RLC,RRC,RAL,RAR,RIM,DAA,CMA,SIM,STC,CMC,HLT,RZ,"
    "RET,RNC,RC,RPO,XTHL,RPE,PCHL,XCHG,RP,DI,RM,SPHL,EI,RNZ,IF,ELSE,ELSEIF,ENDIF,EQU,ORG,"
    "DATA,IND,DB,DW,DF,RES,DS,PUBLIC,USE,MACRO,ENDM,END,INCLUDE,STRUCT,ENDS,SYSDATE,SYSTIME,"
    "RADIX";

}  // namespace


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
  // Key 0 marks a free slot and ends a search; 104 words in 512 slots always leave one.
  table_.assign(TailleTable, {0, -1});
  for (int i = 0; i < Nombre(); ++i) {
    const std::string& m = mots_[static_cast<size_t>(i)];
    std::uint64_t cle = Cle(m);
    std::size_t k = Case(cle);
    while (table_[k].first != 0) k = (k + 1) & (TailleTable - 1);
    table_[k] = {cle, i};
  }
}

// horlogePropre_ is declared before Horloge, so the owned clock exists when the reference is bound
// to it.
TContexteAsm::TContexteAsm(IProprietaire& proprietaire, IHorloge* horloge,
                           ISystemeFichiers* fichiers)
    : horlogePropre_(horloge ? nullptr : std::make_unique<HorlogeSysteme>()),
      Proprietaire(proprietaire),
      Horloge(horloge ? *horloge : *horlogePropre_),
      Fichiers(fichiers ? *fichiers : Disque()) {}

void TContexteAsm::LibereEtiq() { Etiq.Vide(); }
void TContexteAsm::LibereMacros() {
  ListeStrMac.clear();
  IndexMacros = {};
}
void TContexteAsm::LibereMacDev() {
  ListeMacDev.clear();
  CarMacDev = 0;
}
void TContexteAsm::LibereStructs() {
  ListeStrStr.clear();
  IndexStructs = {};
}
void TContexteAsm::LibereEtiMod() {
  ListeEtiMod.clear();
  EtiqModule = nullptr;
}

std::uint32_t HorlogeSysteme::Ticks() {
  using namespace std::chrono;
  // The count wraps at 32 bits, after about 49.7 days; an unsigned difference stays right across
  // one wrap.
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DateHeure HorlogeSysteme::Maintenant() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace korv
