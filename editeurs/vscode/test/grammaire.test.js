"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { Decoupe } = require("./jetons");

// The innermost scope of the first token of the line whose text is `texte`
// once its blanks are trimmed (a token may carry the blanks around it).
async function PorteeDe(ligne, texte) {
  const [jetons] = await Decoupe([ligne]);
  const j = jetons.find((t) => t.texte.trim() === texte);
  return j ? j.portees.at(-1) : `aucun jeton (${jetons.map((t) => t.texte).join("|")})`;
}

// [line, token, expected innermost scope]
const cas = [
  // comments: both starts in column 1, and after a statement
  [". commentaire du Korvel", "commentaire du Korvel", "comment.line.korvasm"],
  [". commentaire du Korvel", ".", "punctuation.definition.comment.korvasm"],
  ["; commentaire", "commentaire", "comment.line.korvasm"],
  ["\tNOP\t; attend", "attend", "comment.line.korvasm"],
  ["\tNOP. attend", "attend", "comment.line.korvasm"],
  ["\tMVI\tA,5 . cinq", "cinq", "comment.line.korvasm"],
  ["\t; commentaire décalé", "commentaire décalé", "comment.line.korvasm"],
  // labels in column 1, and definitions
  ["COPIE\tLDAX\tD", "COPIE", "entity.name.label.korvasm"],
  ["FIN", "FIN", "entity.name.label.korvasm"],
  ["NOP", "NOP", "entity.name.label.korvasm"],
  ["TAMPON.TETE\tDS\t2", "TAMPON.TETE", "entity.name.label.korvasm"],
  ["PILE\tEQU\t$", "PILE", "entity.name.constant.korvasm"],
  ["ECRIS\tMACRO\tTEXTE, N", "ECRIS", "entity.name.function.macro.korvasm"],
  ["MOMENT\tSTRUCT", "MOMENT", "entity.name.type.structure.korvasm"],
  // mnemonics, whatever their case, and a macro call or structure instance
  ["\tLXI\tSP,PILE", "LXI", "keyword.other.mnemonic.korvasm"],
  ["\tmov\ta,b", "mov", "keyword.other.mnemonic.korvasm"],
  ["\tECRIS\tTITRE", "ECRIS", "variable.function.macro.korvasm"],
  ["ACTUEL\tMOMENT", "MOMENT", "variable.function.macro.korvasm"],
  ["\tNOPE", "NOPE", "variable.function.macro.korvasm"],
  // directives
  ["\tORG\tPROGRAMME", "ORG", "keyword.control.directive.korvasm"],
  ["\tdb\t1,2", "db", "keyword.control.directive.korvasm"],
  ["\tIF\tN > 1", "IF", "keyword.control.conditional.korvasm"],
  ["\tELSEIF\tN", "ELSEIF", "keyword.control.conditional.korvasm"],
  ["\tENDIF", "ENDIF", "keyword.control.conditional.korvasm"],
  ["\tENDM", "ENDM", "keyword.control.directive.korvasm"],
  ["\tINCLUDE\tkorvel", "korvel", "string.unquoted.filename.korvasm"],
  ["\tUSE\tUTIL.ASM ; module", "UTIL.ASM", "string.unquoted.filename.korvasm"],
  ["\tRADIX\th", "h", "constant.language.radix.korvasm"],
  ["\tDF\t-2.5E3", "-2.5E3", "constant.numeric.float.korvasm"],
  ["\tDATA\tA OUI ; fin", "OUI", "string.unquoted.korvasm"],
  ["\tDATA\tH 01 2 FF", "FF", "constant.numeric.hex.korvasm"],
  // registers, in instructions only
  ["\tMOV\tM,A", "M", "variable.language.register.korvasm"],
  ["\tPUSH\tPSW", "PSW", "variable.language.register.korvasm"],
  ["\tLXI\tsp,0", "sp", "variable.language.register.korvasm"],
  ["\tDB\tA", "A", "variable.other.korvasm"],
  ["\tLXI\tH,ACTUEL.S+1", "ACTUEL.S", "variable.other.korvasm"],
  ["\tLXI\tH,H.X", "H.X", "variable.other.korvasm"],
  // numbers: each radix suffix, either case, and the default radix
  ["\tLXI\tH,0C000H", "0C000H", "constant.numeric.hex.korvasm"],
  ["\tMVI\tA,0ffh", "0", "constant.numeric.default.korvasm"],
  ["\tMVI\tA,0ffh", "ffh", "variable.other.korvasm"],
  ["\tMVI\tA,10h", "10h", "constant.numeric.hex.korvasm"],
  ["\tMVI\tA,1010X", "1010X", "constant.numeric.binary.korvasm"],
  ["\tMVI\tA,17Q", "17Q", "constant.numeric.octal.korvasm"],
  ["\tMVI\tA,12N", "12N", "constant.numeric.decimal.korvasm"],
  ["\tMVI\tA,1B", "1B", "constant.numeric.default.korvasm"],
  ["\tMVI\tA,42", "42", "constant.numeric.default.korvasm"],
  ["\tMVI\tA,12H3", "12H3", "constant.numeric.default.korvasm"],
  // strings: quotes of both kinds, doubled quotes, the Korvel's accented
  // letters, and a string the line ends before closing
  ["\tCPI\t'A'", "A", "string.quoted.single.korvasm"],
  ["\tDB\t'IT''S'", "''", "constant.character.escape.korvasm"],
  ["\tDB\t\"A\"\"B\"", "\"\"", "constant.character.escape.korvasm"],
  ["\tDB\t\"l'a\"", "l'a", "string.quoted.double.korvasm"],
  ["\tDB\t'é'", "é", "constant.character.korvel.korvasm"],
  ["\tDB\t'AB", "'AB", "invalid.illegal.string.unclosed.korvasm"],
  ["\tDB\t'A;B'", "A;B", "string.quoted.single.korvasm"],
  // operators and the location counter
  ["\tDW\tHIGH(X) SHL 2", "HIGH", "keyword.operator.word.korvasm"],
  ["\tDW\tx mod 3", "mod", "keyword.operator.word.korvasm"],
  ["\tDW\tX <> 2", "<>", "keyword.operator.korvasm"],
  ["\tDW\t$+2", "$", "variable.language.location.korvasm"],
  // macro parameters: in a body line, in a string, in a comment
  ["\tLXI\tH,&TEXTE", "&TEXTE", "variable.parameter.korvasm"],
  ["\tDB\t'&S'", "&S", "variable.parameter.korvasm"],
  ["\tNOP\t; vaut &N", "&N", "variable.parameter.korvasm"],
  ["ECRIS\tMACRO\tTEXTE, N", "N", "variable.parameter.korvasm"],
];

test("chaque sorte de jeton a sa portée", async () => {
  const ecarts = [];
  for (const [ligne, texte, attendue] of cas) {
    const obtenue = await PorteeDe(ligne, texte);
    if (obtenue !== attendue) ecarts.push(`« ${texte} » dans « ${ligne} » : ${obtenue}, attendu ${attendue}`);
  }
  assert.deepEqual(ecarts, []);
});

test("une ligne n'en colore pas une autre", async () => {
  const lignes = ["\tDB\t'AB", "\tNOP", "X\tMACRO\tP", "\tENDM", "\tRET"];
  const decoupees = await Decoupe(lignes);
  const mots = decoupees.map((l) => l.find((j) => /^[A-Z]+$/.test(j.texte.trim()) && j.texte.trim() !== "AB"));
  assert.equal(mots[1].portees.at(-1), "keyword.other.mnemonic.korvasm");
  assert.equal(mots[4].portees.at(-1), "keyword.other.mnemonic.korvasm");
});

// The keyword table of the engine, read from its source, so that the grammar
// follows it when a word is added.
function MotsClesDuMoteur() {
  const source = fs.readFileSync(path.join(__dirname, "..", "..", "..", "src", "socle", "contexte.cpp"), "utf8");
  const bloc = source.match(/TexteMotsCles\s*=\s*((?:\s*"[^"]*")+)/);
  assert.ok(bloc, "table des mots clés introuvable dans contexte.cpp");
  const texte = [...bloc[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]).join("");
  return texte.split(",");
}

test("chaque mot clé du moteur est reconnu, mnémoniques et directives", async () => {
  const mots = MotsClesDuMoteur();
  assert.equal(mots.length, 104);
  const lignes = mots.map((m) => `\t${m}`);
  const decoupees = await Decoupe(lignes);
  mots.forEach((mot, i) => {
    const j = decoupees[i].find((t) => t.texte.trim() === mot);
    const portee = j && j.portees.at(-1);
    if (i < 80) assert.equal(portee, "keyword.other.mnemonic.korvasm", mot);
    else assert.match(portee, /^keyword\.control\.(directive|conditional)\.korvasm$/, mot);
  });
});

test("l'exemple : chaque ligne commence par ce que l'assembleur y lit", async () => {
  const mots = new Set(MotsClesDuMoteur());
  const dossier = path.join(__dirname, "..", "..", "..", "exemple");
  const fichiers = ["horloge.asm", "affiche.asm", "modules/temps.asm", "inclus/korvel.inc"];
  let vues = 0;
  for (const f of fichiers) {
    const lignes = fs.readFileSync(path.join(dossier, f), "utf8").split(/\r\n|\n|\r/);
    const decoupees = await Decoupe(lignes);
    lignes.forEach((ligne, i) => {
      const premier = decoupees[i][0];
      const portee = premier.portees.at(-1);
      const lieu = `${f}:${i + 1}`;
      if (/^[.;]/.test(ligne)) assert.equal(portee, "punctuation.definition.comment.korvasm", lieu);
      else if (/^[A-Za-z_]/.test(ligne)) assert.match(portee, /^entity\.name\./, lieu);
      const mot = ligne.match(/^[A-Za-z_][A-Za-z0-9_.]*[ \t]+([A-Za-z_][A-Za-z0-9_]*)|^[ \t]+([A-Za-z_][A-Za-z0-9_]*)/);
      if (!mot) return;
      const texte = mot[1] || mot[2];
      const j = decoupees[i].find((t) => t.texte.trim() === texte);
      const attendue = mots.has(texte.toUpperCase()) ? /^keyword\./ : /^variable\.function\.macro/;
      assert.match(j.portees.at(-1), attendue, `${lieu} ${texte}`);
      vues++;
    });
  }
  assert.ok(vues > 100, `seulement ${vues} énoncés vus`);
});
