// Tokenises lines with the extension's grammar, as VS Code does, through
// vscode-textmate and the Oniguruma regular expressions compiled to wasm.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const textmate = require("vscode-textmate");
const oniguruma = require("vscode-oniguruma");

const racine = path.join(__dirname, "..");

let grammaire;

async function ChargeGrammaire() {
  if (grammaire) return grammaire;
  const wasm = fs.readFileSync(require.resolve("vscode-oniguruma/release/onig.wasm"));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registre = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (motifs) => new oniguruma.OnigScanner(motifs),
      createOnigString: (texte) => new oniguruma.OnigString(texte),
    }),
    loadGrammar: async (portee) => {
      if (portee !== "source.korvasm") return null;
      const fichier = path.join(racine, "syntaxes", "korvasm.tmLanguage.json");
      return textmate.parseRawGrammar(fs.readFileSync(fichier, "utf8"), fichier);
    },
  });
  grammaire = await registre.loadGrammar("source.korvasm");
  return grammaire;
}

// The tokens of each line: its text and its scopes, outermost first.
async function Decoupe(lignes) {
  const g = await ChargeGrammaire();
  let pile = textmate.INITIAL;
  return lignes.map((ligne) => {
    const r = g.tokenizeLine(ligne, pile);
    pile = r.ruleStack;
    return r.tokens.map((j) => ({ texte: ligne.slice(j.startIndex, j.endIndex), portees: j.scopes }));
  });
}

module.exports = { Decoupe };
