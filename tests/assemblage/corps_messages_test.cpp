// A message of a line of a macro expansion or structure instance lies at the
// calling line and also tells where its line lies in the body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outils/projet_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// "file:line" of an error, then " macro|structure NAME file:line" when it
// has a body place; paths relative to the scratch folder.
V Lieux(const Assemblage& a) {
  const std::string dossier = a.dossier.Chemin().string() + "/";
  auto relatif = [&](const std::string& c) {
    return c.rfind(dossier, 0) == 0 ? c.substr(dossier.size()) : c;
  };
  V r;
  for (const EntreeMessage& m : a.proprietaire.messages) {
    if (!m.Erreur) continue;
    std::string l = relatif(m.Lieu.Chemin) + ":" + std::to_string(m.Lieu.Ligne);
    if (m.Corps.Genre != TGenreCorps::Aucun)
      l += (m.Corps.Genre == TGenreCorps::Macro ? " macro " : " structure ") + m.Corps.Nom + " " +
           relatif(m.Corps.Chemin) + ":" + std::to_string(m.Corps.Ligne);
    r.push_back(l);
  }
  return r;
}

TEST(CorpsMessages, UneErreurDUnDeveloppementDitSaLigneDansLeCorps) {
  Assemblage a;
  a.dossier.Ecrit("inc/defs.inc",
                  "; definitions\n"
                  "CHARGE\tMACRO V\n"
                  "\tMVI B,&V\n"
                  "\tMOV Q,B\n"
                  "\tENDM\n"
                  "POINT\tSTRUCT\n"
                  "X\tDB 0\n"
                  "Y\tDW INCONNU\n"
                  "\tENDS\n");
  a.dossier.Ecrit("lib/second.asm",
                  "\tPUBLIC DEUX\n"
                  "INTERNE\tMACRO\n"
                  "\tCHARGE 1\n"
                  "\tENDM\n"
                  "DEUX\tINTERNE\n"
                  "\tRET\n");
  a.proprietaire.cheminSources = a.dossier / "lib";
  a.proprietaire.cheminInclus = a.dossier / "inc";
  a.Source("main.asm",
           "\tINCLUDE defs\n"
           "\tCHARGE 5\n"
           "\tUSE second\n"
           "P\tPOINT\n"
           "\tMOV A,Z\n");
  a.Lance();
  EXPECT_EQ(Lieux(a), (V{
                          "main.asm:2 macro CHARGE inc/defs.inc:4",
                          "main.asm:4 structure POINT inc/defs.inc:8",
                          "main.asm:5",
                          // the innermost expansion, called by the module's own macro
                          "lib/second.asm:5 macro CHARGE inc/defs.inc:4",
                      }));
  // An error of the file itself never has one.
  for (const EntreeMessage& m : a.proprietaire.messages)
    if (m.Lieu.Chemin.empty()) { EXPECT_EQ(m.Corps.Genre, TGenreCorps::Aucun) << m.Texte; }
}

}  // namespace
}  // namespace korv::test
