// A text file built as it is written: Windows-1252, every line ended by
// CR LF, in one block or handed to its file a piece at a time. Text comes in
// as UTF-8 and is converted as it is appended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "socle/hexa.h"

namespace korv {

class IFichierEnEcriture;

// True when every byte of s is ASCII. Eight bytes at a time: texts are
// mostly short lines, all ASCII.
inline bool EstAscii(std::string_view s) {
  const char* p = s.data();
  std::size_t n = s.size();
  std::uint64_t ou = 0;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t mot;
    std::memcpy(&mot, p, 8);
    ou |= mot;
  }
  for (; n > 0; ++p, --n) ou |= static_cast<unsigned char>(*p);
  return (ou & 0x8080808080808080ull) == 0;
}

class TexteFichier {
 public:
  TexteFichier() = default;
  // One buffer per output, filled in place: never copied or moved.
  TexteFichier(TexteFichier&&) = delete;
  TexteFichier& operator=(TexteFichier&&) = delete;

  // Appends UTF-8 text to the line being built.
  TexteFichier& operator<<(std::string_view utf8) {
    if (utf8.empty()) return *this;
    if (EstAscii(utf8)) {
      Place(utf8.size());
      std::memcpy(donnees_.get() + taille_, utf8.data(), utf8.size());
      taille_ += utf8.size();
    } else {
      AjouteConverti(utf8);
    }
    return *this;
  }
  TexteFichier& operator<<(char c) {
    Place(1);
    donnees_[taille_++] = c;
    return *this;
  }
  // Appends n times the character c (ASCII).
  TexteFichier& Repete(std::size_t n, char c) {
    if (n == 0) return *this;
    Place(n);
    std::memset(donnees_.get() + taille_, c, n);
    taille_ += n;
    return *this;
  }
  // Appends v in upper-case hexadecimal, at least `chiffres` digits.
  TexteFichier& Hexa(std::uint32_t v, int chiffres) {
    Avance(EcritHexa(Ecriture(8), v, chiffres));
    return *this;
  }
  // Room for n more bytes: the caller writes ASCII from the pointer given,
  // then hands the end of what it wrote to Avance.
  char* Ecriture(std::size_t n) {
    Place(n);
    return donnees_.get() + taille_;
  }
  void Avance(const char* fin) { taille_ = static_cast<std::size_t>(fin - donnees_.get()); }
  // Ends the line being built.
  void FinLigne() {
    char* p = Ecriture(2);
    p[0] = '\r', p[1] = '\n';
    taille_ += 2;
    LigneFinie();
  }
  // Appends a whole line, or the end of the line being built.
  void Ligne(std::string_view utf8) {
    if (!EstAscii(utf8)) {
      AjouteConverti(utf8);
      FinLigne();
      return;
    }
    char* p = Ecriture(utf8.size() + 2);
    if (!utf8.empty()) std::memcpy(p, utf8.data(), utf8.size());
    p[utf8.size()] = '\r', p[utf8.size() + 1] = '\n';
    taille_ += utf8.size() + 2;
    LigneFinie();
  }

  // From now on, each time the complete lines fill a piece, they go to the
  // file and leave the text, whose room is used again: Octets then holds
  // only what the file has not received yet. nullptr keeps every byte.
  void DeverseDans(IFichierEnEcriture* fichier) { fichier_ = fichier; }
  // Gives the file what it has not received yet, then puts it in place.
  // Throws ErreurFichier, naming the file's path.
  void TermineDans(IFichierEnEcriture& fichier, const std::string& chemin) const;

  void Vide() { taille_ = 0; }
  bool EstVide() const { return taille_ == 0; }
  // The file's bytes (complete lines only once FinLigne has ended the last).
  std::string_view Octets() const { return {donnees_.get(), taille_}; }
  // The complete lines, back in UTF-8.
  std::vector<std::string> Lignes() const;

 private:
  // A line has just ended: complete lines that fill a piece go to the file.
  void LigneFinie() {
    if (fichier_ && taille_ >= TaillePiece) Deverse();
  }
  static constexpr std::size_t TaillePiece = std::size_t{64} << 10;
  void Deverse();
  void Place(std::size_t n) {
    if (prete_ - taille_ < n) Prepare(n);
  }
  // Makes room for n more bytes, the pages under them ready for writing.
  void Prepare(std::size_t n);
  void Agrandit(std::size_t n);
  void AjouteConverti(std::string_view utf8);

  // Grown by realloc, which moves a large block by remapping its pages.
  struct Liberation {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char[], Liberation> donnees_;
  std::size_t taille_ = 0, capacite_ = 0;
  std::size_t prete_ = 0;  // bytes from the start whose pages are ready
  IFichierEnEcriture* fichier_ = nullptr;
};

}  // namespace korv
