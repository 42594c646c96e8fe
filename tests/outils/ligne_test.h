// Test support for the statement level: one line under an EtatLigne, and a
// list of lines assembled in pass 1 then pass 2 without any file.
#pragma once

#include <cstdint>
#include <string>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "socle/fichiers.h"
#include "outils/projet_test.h"
#include "lecture/etat_ligne.h"
#include "enonces/processeur.h"

namespace korv::test {

// Lines of a source text ("\n" separates them), decoded from UTF-8.
inline ListeLignes LignesDe(const std::string& source) {
  ListeLignes lignes;
  std::size_t debut = 0;
  for (;;) {
    std::size_t fin = source.find('\n', debut);
    lignes.push_back(source.substr(debut, fin - debut));
    if (fin == std::string::npos) break;
    debut = fin + 1;
  }
  return lignes;
}

// An error entry as the message list shows it for file t.asm.
inline std::string Err(int passe, const std::string& texte, int ligne = 1) {
  return "[" + std::to_string(passe) + "] Fichier t.asm, Ligne " + std::to_string(ligne) + ", " +
         texte;
}

// A context with one line of file t.asm under the EtatLigne of a call.
struct UneLigne {
  explicit UneLigne(const std::string& texte, int passe = 2)
      : ctx(proprietaire, &horloge), lignes{texte},
        e(ctx, lignes, "t.asm", "", passe, false) {
    e.Ligne = lignes[0];
    e.NumLigne = 1;
    ctx.Module = "T";
  }
  // Puts another text in place of the line, reading from its start.
  void Prend(const std::string& texte) {
    lignes[0] = texte;
    e.Ligne = lignes[0];
    e.PosLigne = 1;
  }
  std::vector<std::string> Erreurs() const {
    std::vector<std::string> r;
    for (const auto& m : ctx.Messages)
      if (m.Erreur) r.push_back(m.Texte);
    return r;
  }
  std::string Reste() const {
    return std::string(e.Ligne.substr(std::min<std::size_t>(e.Ligne.size(),
                                                                static_cast<std::size_t>(e.PosLigne - 1))));
  }

  HorlogeFixe horloge;
  ProprietaireTest proprietaire;
  TContexteAsm ctx;
  ListeLignes lignes;
  EtatLigne e;
};

// A module t.asm assembled in pass 1 and in pass 2, as a run does, but from
// lines in memory and without outputs.
struct DeuxPasses {
  DeuxPasses() : ctx(proprietaire, &horloge) {}

  DeuxPasses& Lance(const std::string& source) {
    lignes = LignesDe(source);
    ctx.ListeEtiMod.push_back(std::make_unique<ListeSymbolesModule>());
    ctx.EtiqModule = ctx.ListeEtiMod.back().get();
    AssembleFichier(ctx, lignes, "t.asm", "", 1, false);
    TaillePasse1 = ctx.IndCode;
    if (ctx.Fatal) return *this;
    ctx.IndCode = ctx.IndDebCode = ctx.AdrOrg = ctx.IndMacDev = 0;
    ctx.Radix = 'N';
    AssembleFichier(ctx, lignes, "t.asm", "", 2, false);
    return *this;
  }
  std::vector<std::uint8_t> Octets() const {
    return {ctx.Code.begin(), ctx.Code.begin() + ctx.IndCode};
  }
  std::string Hex() const { return Hexa(Octets()); }
  std::vector<std::string> Erreurs() const {
    std::vector<std::string> r;
    for (const auto& m : ctx.Messages)
      if (m.Erreur) r.push_back(m.Texte);
    return r;
  }
  std::int32_t Valeur(const std::string& nom) const {
    int i = ctx.Etiq.Cherche(nom);
    return i < 0 ? -1000000 : ctx.Etiq[i].Rec.Valeur;
  }
  const TUneEtiquette* Symbole(const std::string& nom) const {
    int i = ctx.Etiq.Cherche(nom);
    return i < 0 ? nullptr : &ctx.Etiq[i].Rec;
  }

  HorlogeFixe horloge;
  ProprietaireTest proprietaire;
  TContexteAsm ctx;
  ListeLignes lignes;
  std::int32_t TaillePasse1 = 0;
};

// A case of a table: a source, the bytes it generates, the errors it reports.
struct CasSourceOctets {
  const char* source;
  const char* octets;
  std::vector<std::string> erreurs;
};

inline void PrintTo(const CasSourceOctets& c, std::ostream* os) { *os << c.source; }

// Assembles the case's source in both passes and checks bytes and errors.
inline void VerifieCas(const CasSourceOctets& c) {
  DeuxPasses p;
  p.Lance(c.source);
  EXPECT_EQ(p.Hex(), c.octets);
  EXPECT_EQ(p.Erreurs(), c.erreurs);
}

}  // namespace korv::test
