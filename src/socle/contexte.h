// The assembler context: every piece of engine state shared by a run.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "socle/carte.h"
#include "socle/proprietaire.h"
#include "socle/references.h"
#include "socle/systeme_fichiers.h"
#include "socle/texte_fichier.h"
#include "socle/symboles.h"

namespace korv {

// Source text is held as UTF-8: every token is ASCII, the other characters
// only pass through strings and comments.
using Ligne = std::string;
using ListeLignes = std::vector<Ligne>;
// Lines seen through views: those of a source read in one block, or of a
// list of lines that outlives them.
using VuesLignes = std::vector<std::string_view>;

constexpr int TailleImage = 65536;
// A label that pass 1 refused: no address to check in pass 2.
constexpr std::int32_t AdresseRefusee = INT32_MIN;

// What a run may hold: modules in its list once USE has added to it, macro
// expansions, and characters of expanded lines.
constexpr std::size_t ModulesMax = 1000;
constexpr std::size_t DeveloppementsMax = 1000000;
constexpr std::size_t CarDeveloppementsMax = std::size_t{64} << 20;
// Errors a run reports: the one that would pass the bound stops the run.
constexpr std::int32_t ErreursMax = 100000;

// Statement classes: positions in MotsCles, then the classes without a word.
enum IndMots : int {
  MotPUSH = 0, MotPOP = 1, MotLXI = 2, MotMOV = 18, MotMVI = 19, MotRST = 20,
  MotIF = 80, MotELSE = 81, MotELSEIF = 82, MotENDIF = 83,
  MotEQU = 84, MotORG = 85, MotDATA = 86, MotIND = 87,
  MotDB = 88, MotDW = 89, MotDF = 90, MotRES = 91, MotDS = 92,
  MotPUBLIC = 93, MotUSE = 94, MotMACRO = 95, MotENDM = 96, MotEND = 97,
  MotINCLUDE = 98, MotSTRUCT = 99, MotENDS = 100,
  MotSYSDATE = 101, MotSYSTIME = 102, MotRADIX = 103,
  MotAppelMacro = 104, MotInstance = 105, SansMot = 106, MotInconnu = -1,
};
constexpr int NbMnemoniques = 80;
constexpr int NbMotsCles = 104;

// The keyword table; a word is found ignoring case, -1 when absent.
class TableMotsCles {
 public:
  TableMotsCles();
  int Cherche(std::string_view mot) const {
    const std::uint64_t cle = Cle(mot);
    if (cle == 0) return -1;
    for (std::size_t i = Case(cle);; i = (i + 1) & (TailleTable - 1)) {
      if (table_[i].first == cle) return table_[i].second;
      if (table_[i].first == 0) return -1;
    }
  }
  const std::string& Mot(int i) const { return mots_[static_cast<size_t>(i)]; }
  int Nombre() const { return static_cast<int>(mots_.size()); }

 private:
  // Keywords are at most 7 letters: packed upper-case into a 64-bit key, 0
  // for a word that cannot be one.
  static std::uint64_t Cle(std::string_view mot) {
    if (mot.empty() || mot.size() > 8) return 0;
    std::uint64_t cle = 0;
    for (char x : mot) {
      auto c = static_cast<unsigned char>(x);
      if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
      if (c > 127) return 0;
      cle = cle << 8 | c;
    }
    return cle;
  }
  // Open addressing: a lookup is one hash and a probe or two.
  static constexpr std::size_t TailleTable = 512;
  static std::size_t Case(std::uint64_t cle) {
    return static_cast<std::size_t>((cle * 0x9E3779B97F4A7C15ull) >> 55) & (TailleTable - 1);
  }
  std::vector<std::string> mots_;
  std::vector<std::pair<std::uint64_t, int>> table_;
};

struct TUneMacro {
  std::string Nom;
  std::vector<std::string> Params;
  ListeLignes Code;
  // Where the body was defined: the file as LieuSource::Chemin gives it, and
  // the line there of its first line (Code[k] is at LigneCorps + k).
  std::string Chemin{};
  std::int32_t LigneCorps = 0;
};

struct TUneStruct {
  std::string Nom;
  std::int32_t Taille = 0;
  std::vector<std::pair<Ligne, std::int32_t>> Code;
  // Where it was defined: the file, and for each line of Code the line of
  // the declaration it comes from (a nested structure's lines all come from
  // the line that names it).
  std::string Chemin{};
  std::vector<std::int32_t> LignesCorps{};
};

// First index of each name of a definition list (macros, structures), kept
// beside the list by its lookup; Nombre entries of the list are indexed.
struct TIndexNoms {
  std::unordered_map<std::string, int> Premier;
  std::size_t Nombre = 0;
};

struct EtatLigne;

struct TContexteAsm {
  // Without a clock, the system's; without a file system, the disk.
  explicit TContexteAsm(IProprietaire& proprietaire, IHorloge* horloge = nullptr,
                        ISystemeFichiers* fichiers = nullptr);

 private:
  std::unique_ptr<IHorloge> horlogePropre_;  // the system clock when none is given

 public:
  IProprietaire& Proprietaire;
  IHorloge& Horloge;
  ISystemeFichiers& Fichiers;

  std::array<std::uint8_t, TailleImage> Code{};
  TableMotsCles MotsCles;
  std::int32_t IndCode = 0;
  std::int32_t IndDebCode = 0;
  std::int32_t AdrOrg = 0;
  std::string Module;
  ListeEtiquettes Etiq;
  TexteFichier Listing;
  std::vector<TUneMacro> ListeStrMac;
  std::vector<TUneStruct> ListeStrStr;
  TIndexNoms IndexMacros;   // over ListeStrMac
  TIndexNoms IndexStructs;  // over ListeStrStr
  std::int32_t IndMacDev = 0;
  // The recorded expansions: each is the text of its lines, every line ended
  // by "\n" (no source line holds one). Entries never move once recorded, so
  // a nested pass reads its lines in place while later ones are recorded.
  std::deque<Ligne> ListeMacDev;
  // Characters of all the expanded lines recorded by the run.
  std::size_t CarMacDev = 0;
  std::vector<std::unique_ptr<ListeSymbolesModule>> ListeEtiMod;
  ListeSymbolesModule* EtiqModule = nullptr;
  std::int32_t ProfMacro = 0;
  std::vector<std::uint8_t> PileIf;
  std::string AsmErrMsg;
  bool Fatal = false;
  std::int32_t CptErr = 0;
  std::int32_t CptLig = 0;
  std::uint32_t DebutAsm = 0;
  std::uint32_t FinAsm = 0;
  std::vector<std::string> ListeSrcProj;

  bool GenListing = false;
  bool GenCompKorv = false;
  bool GenSymEmu = false;
  bool EnregMsg = false;
  bool SyntaxeKorv = false;
  bool GenEprom = false;
  bool GenHex = false;
  // Pass 2 records which statement wrote which bytes, in Carte.
  bool GenCarte = false;
  TCarte Carte;
  // The run records where each name is defined and used, in References.
  bool GenReferences = false;
  TReferences References;

  TexteFichier ListeHex;
  std::int32_t IndHex = 0;
  std::int32_t LgrHex = 0;
  std::int32_t AdrHex = 0;
  std::uint8_t SommeHex = 0;

  char Radix = 'N';

  // The message list of every run since the owner last cleared it.
  std::vector<EntreeMessage> Messages;

  // Nesting depth of AssembleFichier calls in progress, and the innermost one.
  int Profondeur = 0;
  EtatLigne* LigneCourante = nullptr;
  // Every file the run read (modules and included files), once each, as
  // opened, in the order first read.
  std::vector<std::string> FichiersLus;
  // For each statement carrying a label in pass 1, in order, the address at
  // which its label was entered, or AdresseRefusee; pass 2 checks against it.
  std::vector<std::int32_t> AdressesPasse1;
  std::size_t IndAdresse = 0;
  bool ErreurPhaseVue = false;
  // The last run ended at its input checks.
  bool ArretVerifications = false;
  // Files the owner read for the run besides its sources (the project
  // file): no output is written over them.
  std::vector<std::string> EntreesProprietaire;
  // The last run wrote no output: one of them is a file it reads.
  bool SortiesRefusees = false;
  // Why the binary file of the last run could not be written (file and
  // reason, in French); empty when it was written.
  std::string EchecEcriture;

  void LibereEtiq();
  void LibereMacros();
  void LibereMacDev();
  void LibereStructs();
  void LibereEtiMod();
};

// Writes one byte of the image; nothing is ever written past its end.
inline void EcritCode(TContexteAsm& ctx, std::int64_t index, std::uint8_t octet) {
  if (index >= 0 && index < TailleImage) ctx.Code[static_cast<size_t>(index)] = octet;
}

}  // namespace korv
