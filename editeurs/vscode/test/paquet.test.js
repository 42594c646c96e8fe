"use strict";
// The .vsix as vsce packs it, after checking the manifest: what it holds.
const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const yauzl = require("yauzl");
const { createVSIX } = require("@vscode/vsce");

function Entrees(fichier) {
  return new Promise((resolve, reject) => {
    yauzl.open(fichier, { lazyEntries: true }, (err, zip) => {
      if (err) return reject(err);
      const noms = [];
      zip.on("entry", (e) => { noms.push(e.fileName); zip.readEntry(); });
      zip.on("end", () => resolve(noms));
      zip.on("error", reject);
      zip.readEntry();
    });
  });
}

test("le paquet : vsce accepte le manifeste, et le .vsix porte ce qu'il faut et rien de plus", async () => {
  const dossier = fs.mkdtempSync(path.join(os.tmpdir(), "korvasm-vsix-"));
  const vsix = path.join(dossier, "korvasm.vsix");
  await createVSIX({ cwd: path.join(__dirname, ".."), packagePath: vsix, skipLicense: true, allowMissingRepository: true });
  const noms = await Entrees(vsix);
  for (const attendu of [
    "extension.vsixmanifest",
    "extension/package.json",
    "extension/package.nls.json",
    "extension/language-configuration.json",
    "extension/syntaxes/korvasm.tmLanguage.json",
    "extension/snippets/korvasm.json",
    "extension/src/extension.js",
    "extension/src/programmes.js",
    "extension/node_modules/vscode-languageclient/package.json",
    "extension/node_modules/vscode-languageclient/node.js",
  ]) assert.ok(noms.includes(attendu), attendu);
  const interdits = noms.filter((n) => /^extension\/(test\/|node_modules\/(vscode-textmate|vscode-oniguruma|@vscode\/vsce)\/|.*\.vsix$)/.test(n));
  assert.deepEqual(interdits, []);
});
