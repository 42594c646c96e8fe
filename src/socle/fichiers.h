// File services: reading source text with its character set, writing text
// files in Windows-1252 with CR LF, output names, file search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "socle/contexte.h"
#include "socle/systeme_fichiers.h"

namespace korv {

std::string VersUtf8(std::u32string_view texte);
void AjouteUtf8(std::string& resultat, std::u32string_view texte);
std::u32string DepuisUtf8(std::string_view texte);
std::string Cp1252VersUtf8(std::string_view octets);
void AjouteCp1252(std::string& resultat, std::string_view utf8);
bool Utf8Valide(std::string_view octets);

// Splits UTF-8 text into lines: CR LF, LF or CR end a line; a last line
// without an end is a line; an end at the very end adds no empty line.
ListeLignes DecoupeLignes(std::string_view texte);
VuesLignes DecoupeVues(std::string_view texte);
void DecoupeVues(std::string_view texte, VuesLignes& lignes);  // lignes' room reused
// Decodes a file's bytes: UTF-8 or UTF-16 after a byte-order mark; without
// one, UTF-8 when valid, otherwise Windows-1252.
std::u32string DecodeTexte(std::string_view octets);
// The same text as UTF-8 (a lone UTF-16 surrogate keeps its three-byte form).
std::string TexteUtf8(std::string octets);
// The code point of the UTF-8 sequence at i, which it passes; a byte that
// starts no sequence stands for itself. i must be within the text.
char32_t PointSuivant(std::string_view texte, std::size_t& i);
// Characters of UTF-8 text: its bytes but those that continue a character.
std::size_t NombreCaracteres(std::string_view utf8);

// The encoding DecodeTexte reads a file's bytes with: an ASCII file is UTF-8.
enum class Codage { Utf8, Utf8Bom, Utf16Le, Utf16Be, Windows1252 };
Codage DetecteCodage(std::string_view octets);
// The bytes of a text in an encoding, byte-order mark included. Fails on the
// first character that the encoding cannot hold, whose position goes to
// refus (the bytes are then incomplete).
bool EncodeTexte(std::u32string_view texte, Codage codage, std::string& octets,
                 std::size_t& refus);

// The line end of a text: the first one found, CR LF when it has none.
enum class FinLigne { CrLf, Lf, Cr };
FinLigne DetecteFinLigne(std::u32string_view texte);

// Throws ErreurFichier.
ListeLignes LitFichierTexte(const std::string& chemin, ISystemeFichiers& fs = Disque());

// A source read in one block: its text and views of its lines. The views stay
// valid when the value is moved.
struct TexteSource {
  std::string Texte;  // UTF-8
  VuesLignes Lignes;
  // Texte is the bytes of the file last read, unconverted.
  bool TelQuel = false;
};
// Throws ErreurFichier. The second form keeps the text and lines of source
// when the file holds the very bytes that source holds unconverted (a file
// read again unchanged), and reuses their room otherwise.
TexteSource LitSource(const std::string& chemin, ISystemeFichiers& fs = Disque());
void LitSource(const std::string& chemin, ISystemeFichiers& fs, TexteSource& source);

// Reads a source or included file for a run, through the context's file
// system, and notes it among the files the run read. Throws ErreurFichier.
void LitSourceAsm(TContexteAsm& ctx, const std::string& chemin, TexteSource& source);

// Writes lines (UTF-8 text) as Windows-1252 with CR LF after every line,
// replacing the file all or nothing. Throws ErreurFichier.
void EcritFichierTexte(const std::string& chemin, const std::vector<std::string>& lignes,
                       ISystemeFichiers& fs = Disque());
void EcritFichierTexte(const std::string& chemin, const TexteFichier& texte,
                       ISystemeFichiers& fs = Disque());

// The destination with the extension of its last path component replaced
// (or the ending appended when it has none).
std::string NomSortie(const std::string& destination, const std::string& fin);
// The last path component ("/" and "\" both separate directories).
std::string NomSansRepertoire(const std::string& chemin);
// The last path component without its extension.
std::string NomDeBase(const std::string& chemin);

// A path made comparable with another spelling of it: absolute, its links
// followed on the disk as far as it exists; the path itself when the working
// folder cannot be known.
std::string CheminEntier(const std::string& chemin);
// The path as the system's own programs spell it, for a client that
// compares it with theirs: "\" between its parts on Windows; itself
// elsewhere.
std::string CheminDuSysteme(std::string chemin);

// The folder part of a file's path, without its last separator; empty when
// the path has none ("/" for a file at the root).
std::string DossierDe(const std::string& chemin);
// A path of a project, read from the project's folder: the path itself when
// it is empty or absolute ("/", "\" or a drive letter first), or when the
// folder is empty (the current one).
std::string CheminDepuis(const std::string& dossier, const std::string& chemin);
// The same for each directory of a ";"-separated list.
std::string CheminsDepuis(const std::string& dossier, const std::string& liste);

// The run's destination, read from the project's folder.
std::string CheminDestination(const TContexteAsm& ctx);

// The first existing file among the name itself and the name in each
// directory of a ";"-separated list; empty when none exists. The name itself
// and the directories are read from the folder when one is given.
std::string ChercheFichier(const std::string& nom, const std::string& chemins,
                           ISystemeFichiers& fs = Disque(), const std::string& dossier = {});

}  // namespace korv
