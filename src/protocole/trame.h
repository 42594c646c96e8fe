// The framing shared by the language server and the debug adapter: each
// message is a header block ("Content-Length: N", other headers ignored,
// lines ended by CR LF) and a blank line, then N bytes of JSON.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace korv {

// No client sends more in one message; a larger one is refused and its
// bytes passed over without being kept.
constexpr std::size_t TailleTrameMax = std::size_t{64} << 20;

enum class ResultatTrame {
  Message,       // corps holds a whole message
  Fin,           // the input ended between two messages
  Coupee,        // the input ended inside a message
  EnTeteInvalide,  // a header block without a readable Content-Length
  TropGrande,    // longer than TailleTrameMax: its body is passed over by
                 // the next call, without being kept
};

// Reads up to n bytes into the buffer; 0 at the end of the input.
using FonctionLecture = std::function<std::size_t(char*, std::size_t)>;
// Writes all the bytes; false when the output is gone.
using FonctionEcriture = std::function<bool(std::string_view)>;

// The process's standard input and output as the framing reads and writes
// them, an interrupted call taken up again.
std::size_t LitEntreeStandard(char* tampon, std::size_t n);
bool EcritSortieStandard(std::string_view octets);

class TLecteurTrames {
 public:
  explicit TLecteurTrames(FonctionLecture lire) : Lire(std::move(lire)) {}
  // The next message. After EnTeteInvalide or TropGrande, reading goes on
  // with the next header block; after Fin or Coupee, there is none.
  ResultatTrame Suivante(std::string& corps);

 private:
  bool LitLigneEnTete(std::string& ligne, bool& tropLongue);
  bool Remplit();
  bool PrendOctets(std::size_t n, std::string* corps);

  FonctionLecture Lire;
  std::string Tampon;
  std::size_t Position = 0;
  std::size_t ASauter = 0;  // the body of a message refused as too large
  bool FinEntree = false;
};

// Writes whole messages, one at a time whatever the thread.
class TEcrivainTrames {
 public:
  explicit TEcrivainTrames(FonctionEcriture ecrire) : Ecrire(std::move(ecrire)) {}
  bool Envoie(std::string_view corps);

 private:
  FonctionEcriture Ecrire;
  std::mutex Verrou;
};

}  // namespace korv
