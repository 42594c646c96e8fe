// korvasm-dap driven by the DebugClient of @vscode/debugadapter-testsupport,
// on a copy of the example project and on small fixtures.
'use strict';

const { test, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const ADAPTATEUR = process.env.KORVASM_DAP;
if (!ADAPTATEUR) throw new Error('KORVASM_DAP doit donner le chemin de korvasm-dap');
const RACINE = process.env.KORVASM_RACINE || path.resolve(__dirname, '..', '..');
const FIXTURES = path.join(RACINE, 'tests', 'dap', 'fixtures');

let dossier;
let dc;

beforeEach(async () => {
  dossier = fs.mkdtempSync(path.join(os.tmpdir(), 'korvasm-dap-'));
  fs.cpSync(path.join(RACINE, 'exemple'), path.join(dossier, 'exemple'), { recursive: true });
  fs.cpSync(FIXTURES, path.join(dossier, 'fixtures'), { recursive: true });
  dc = new DebugClient(ADAPTATEUR, '--stdio', 'korvasm');
  dc.defaultTimeout = 10000;
  await dc.start();
});

afterEach(async () => {
  await dc.stop();
  fs.rmSync(dossier, { recursive: true, force: true });
});

const horloge = () => path.join(dossier, 'exemple', 'horloge.asm');
const temps = () => path.join(dossier, 'exemple', 'modules', 'temps.asm');
const projet = () => path.join(dossier, 'exemple', 'horloge.prj');
const fixture = (nom) => path.join(dossier, 'fixtures', nom);

// Launched and stopped at its entry, the initialized event answered.
async function arreteAEntree(programme = projet(), attributs = {}) {
  const initialise = dc.waitForEvent('initialized');
  const arret = dc.waitForEvent('stopped');
  await dc.launch({ program: programme, stopOnEntry: true, ...attributs });
  await initialise;
  await dc.configurationDoneRequest();
  return arret;
}

async function pile() {
  return (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames;
}

async function variable(portee, nom) {
  const scopes = (await dc.scopesRequest({ frameId: 0 })).body.scopes;
  const ref = scopes.find((s) => s.name === portee).variablesReference;
  const vars = (await dc.variablesRequest({ variablesReference: ref })).body.variables;
  return vars.find((v) => v.name === nom);
}

async function evalue(expression, context = 'watch') {
  return (await dc.evaluateRequest({ expression, context })).body;
}

async function memoire(expression, count) {
  const ref = (await evalue(expression)).memoryReference;
  const r = await dc.customRequest('readMemory', { memoryReference: ref, count });
  return Buffer.from(r.body.data, 'base64');
}

// Continues and waits for the next stop.
async function continueJusquA(raison) {
  const arret = dc.waitForEvent('stopped');
  await dc.continueRequest({ threadId: 1 });
  const e = await arret;
  assert.strictEqual(e.body.reason, raison, e.body.description);
  return e;
}

async function pas(requete, args = {}) {
  const arret = dc.waitForEvent('stopped');
  await dc[requete]({ threadId: 1, ...args });
  return arret;
}

async function pointArret(fichier, ligne, extra = {}) {
  const r = await dc.setBreakpointsRequest({ source: { path: fichier }, breakpoints: [{ line: ligne, ...extra }] });
  return r.body.breakpoints[0];
}

test('initialize annonce toutes les capacités', async () => {
  const r = await dc.initializeRequest({ adapterID: 'korvasm', linesStartAt1: true, columnsStartAt1: true });
  for (const c of ['supportsStepBack', 'supportsDataBreakpoints', 'supportsDisassembleRequest', 'supportsReadMemoryRequest',
    'supportsWriteMemoryRequest', 'supportsFunctionBreakpoints', 'supportsInstructionBreakpoints', 'supportsLogPoints',
    'supportsConditionalBreakpoints', 'supportsHitConditionalBreakpoints', 'supportsSetVariable', 'supportsGotoTargetsRequest',
    'supportsRestartRequest', 'supportsTerminateRequest', 'supportsLoadedSourcesRequest', 'supportsSteppingGranularity']) {
    assert.strictEqual(r.body[c], true, c);
  }
});

test("le lancement s'arrête à l'entrée, à sa ligne source", async () => {
  const arret = await arreteAEntree();
  assert.strictEqual(arret.body.reason, 'entry');
  const [cadre] = await pile();
  assert.strictEqual(cadre.source.path, horloge());
  assert.strictEqual(cadre.line, 23);
  assert.match(cadre.name, /^DEBUT/);
  assert.match(cadre.instructionPointerReference, /^0x[0-9A-F]{4}$/);
  const sources = (await dc.customRequest('loadedSources', {})).body.sources.map((s) => s.path);
  assert.ok(sources.includes(temps()), sources.join(', '));
});

test('un point d\'arrêt dans modules/temps.asm, avec la chaîne des appels depuis horloge.asm', async () => {
  await arreteAEntree();
  const bp = await pointArret(temps(), 7);
  assert.strictEqual(bp.verified, true);
  assert.strictEqual(bp.line, 7);
  const e = await continueJusquA('breakpoint');
  assert.deepStrictEqual(e.body.hitBreakpointIds, [bp.id]);
  const cadres = await pile();
  assert.strictEqual(cadres.length, 2, JSON.stringify(cadres));
  assert.strictEqual(cadres[0].source.path, temps());
  assert.strictEqual(cadres[0].line, 7);
  assert.match(cadres[0].name, /^INTERNE/);
  assert.strictEqual(cadres[1].source.path, horloge());
  assert.strictEqual(cadres[1].line, 36);
});

test('une ligne sans code prend la suivante ; un fichier hors du programme est refusé', async () => {
  await arreteAEntree();
  const deplace = await pointArret(temps(), 4);
  assert.strictEqual(deplace.verified, true);
  assert.strictEqual(deplace.line, 5);
  const ailleurs = await pointArret(path.join(dossier, 'autre.asm'), 3);
  assert.strictEqual(ailleurs.verified, false);
  assert.match(ailleurs.message, /assemblé/);
});

test('une condition et un nombre de passages', async () => {
  await arreteAEntree();
  // MOV M,A dans la copie : B descend de 8 à 1 ; B < 6 pour la 2e fois : B = 4.
  const bp = await pointArret(horloge(), 31, { condition: 'B < 6', hitCondition: '2' });
  assert.strictEqual(bp.verified, true);
  await continueJusquA('breakpoint');
  assert.strictEqual((await variable('Registres', 'B')).value, '04H (4)');
  await continueJusquA('breakpoint');
  assert.strictEqual((await variable('Registres', 'B')).value, '03H (3)');
});

test('un point de journal écrit ses expressions sans arrêter', async () => {
  await arreteAEntree();
  await dc.setBreakpointsRequest({
    source: { path: horloge() }, breakpoints: [{ line: 31, logMessage: 'copie B={B} HL={HL}' }, { line: 36 }],
  });
  const sorties = [];
  dc.on('output', (e) => { if (e.body.output.startsWith('copie')) sorties.push(e.body.output); });
  await continueJusquA('breakpoint');
  assert.strictEqual(sorties.length, 8, sorties.join(''));
  assert.match(sorties[0], /^copie B=08H \(8\) HL=/);
});

test('next passe un appel de macro en entier, et la console sort en UTF-8', async () => {
  await arreteAEntree();
  const sortie = dc.assertOutput('stdout', 'Horloge assemblée le ');
  assert.strictEqual((await pas('nextRequest')).body.description, 'Ligne exécutée');
  assert.strictEqual((await pile())[0].line, 24);
  await pas('nextRequest');
  const [cadre] = await pile();
  assert.strictEqual(cadre.source.path, horloge());
  assert.strictEqual(cadre.line, 25);
  await sortie;
});

test("un appel fait dans une macro : le cadre est à la ligne d'appel, la ligne du corps dans son nom", async () => {
  await arreteAEntree();
  await dc.setFunctionBreakpointsRequest({ breakpoints: [{ name: 'AFFICHE' }] });
  await continueJusquA('function breakpoint');
  const cadres = await pile();
  assert.strictEqual(cadres[0].source.path, path.join(dossier, 'exemple', 'affiche.asm'));
  assert.strictEqual(cadres[1].source.path, horloge());
  assert.strictEqual(cadres[1].line, 24);
  assert.match(cadres[1].name, /ECRIS horloge\.asm:9$/);
});

test("stepIn entre dans un autre module, stepOut revient à l'appelant", async () => {
  await arreteAEntree();
  await pointArret(horloge(), 36);
  await continueJusquA('breakpoint');
  await pas('stepInRequest');
  let [cadre] = await pile();
  assert.strictEqual(cadre.source.path, temps());
  assert.strictEqual(cadre.line, 5);
  const instruction = await pas('stepInRequest', { granularity: 'instruction' });
  assert.strictEqual(instruction.body.description, 'Instruction exécutée');
  assert.strictEqual((await pile())[0].line, 6);
  const sortie = await pas('stepOutRequest');
  assert.strictEqual(sortie.body.description, "Retour à l'appelant");
  [cadre] = await pile();
  assert.strictEqual(cadre.source.path, horloge());
  assert.strictEqual(cadre.line, 37);
});

test('stepBack rend la mémoire et les registres exacts', async () => {
  await arreteAEntree();
  await pointArret(horloge(), 31);
  await continueJusquA('breakpoint');
  // ACTUEL filled with FFH first: the digit MOV M,A writes there always
  // changes it, whatever the hour of the assembly (00:00:00 is its own text).
  const ref = (await evalue('ACTUEL')).memoryReference;
  await dc.customRequest('writeMemory', { memoryReference: ref, data: Buffer.alloc(8, 0xff).toString('base64') });
  const avant = await memoire('ACTUEL', 8);
  assert.deepStrictEqual(avant, Buffer.alloc(8, 0xff));
  const hl = (await variable('Registres', 'HL')).value;
  await pas('nextRequest');
  const apres = await memoire('ACTUEL', 8);
  assert.notDeepStrictEqual(apres, avant);
  await pas('stepBackRequest');
  assert.deepStrictEqual(await memoire('ACTUEL', 8), avant);
  assert.strictEqual((await variable('Registres', 'HL')).value, hl);
  assert.strictEqual((await pile())[0].line, 31);
  // reverseContinue revient au point d'arrêt précédent.
  await pas('nextRequest');
  await pas('nextRequest');
  await continueJusquA('breakpoint');
  assert.strictEqual((await variable('Registres', 'B')).value, '07H (7)');
  const e = await pas('reverseContinueRequest');
  assert.strictEqual(e.body.reason, 'breakpoint');
  assert.strictEqual((await variable('Registres', 'B')).value, '08H (8)');
});

test("un point d'arrêt sur données arrête après l'écriture", async () => {
  await arreteAEntree();
  const info = await dc.dataBreakpointInfoRequest({ name: 'ACTUEL+3' });
  assert.ok(info.body.dataId, info.body.description);
  assert.deepStrictEqual(info.body.accessTypes, ['write', 'readWrite']);
  const r = await dc.setDataBreakpointsRequest({ breakpoints: [{ dataId: info.body.dataId, accessType: 'write' }] });
  assert.strictEqual(r.body.breakpoints[0].verified, true);
  const e = await continueJusquA('data breakpoint');
  assert.deepStrictEqual(e.body.hitBreakpointIds, [r.body.breakpoints[0].id]);
  assert.strictEqual((await pile())[0].line, 32);
  assert.strictEqual((await variable('Registres', 'B')).value, '05H (5)');
});

test('pause arrête une boucle sans fin en moins de 50 ms', async () => {
  const sortie = dc.assertOutput('stdout', 'Horloge');
  await dc.launch({ program: projet(), stopOnEntry: false });
  await dc.configurationDoneRequest();
  await sortie;
  const mesures = [];
  let instructions = 0;
  for (let i = 0; i < 5; i++) {
    await new Promise((r) => setTimeout(r, 20));
    const arret = dc.waitForEvent('stopped');
    const debut = process.hrtime.bigint();
    await dc.pauseRequest({ threadId: 1 });
    const e = await arret;
    mesures.push(Number(process.hrtime.bigint() - debut) / 1e6);
    assert.strictEqual(e.body.reason, 'pause');
    // It ran meanwhile.
    const n = Number((await variable('Compteurs', 'Instructions')).value);
    assert.ok(n > instructions, `${n} instructions après ${instructions}`);
    instructions = n;
    await dc.continueRequest({ threadId: 1 });
  }
  const pire = Math.max(...mesures);
  console.log(`pause : ${mesures.map((m) => m.toFixed(1)).join(', ')} ms`);
  assert.ok(pire < 50, `pause en ${pire.toFixed(1)} ms`);
});

test("en temps réel, le programme ne va pas plus vite que l'horloge", async () => {
  await arreteAEntree(projet(), { tempsReel: true, horloge: '3,072' });
  const debut = process.hrtime.bigint();
  await dc.continueRequest({ threadId: 1 });
  await new Promise((r) => setTimeout(r, 200));
  const arret = dc.waitForEvent('stopped');
  await dc.pauseRequest({ threadId: 1 });
  await arret;
  const reel = Number(process.hrtime.bigint() - debut) / 1e9;
  const simule = Number((await variable('Compteurs', 'États T')).value) / 3072000;
  assert.ok(simule > 0, 'le programme a tourné');
  assert.ok(simule <= reel * 1.05 + 0.01, `${simule} s simulées en ${reel} s`);
});

test("pause arrête aussi un programme qu'un point de journal interrompt sans cesse", async () => {
  await arreteAEntree();
  await pointArret(temps(), 7, { logMessage: 'DE={DE}', condition: '(E AND 3FH) = 0' });
  let journaux = 0;
  dc.on('output', (e) => { if (e.body.output.startsWith('DE=')) journaux++; });
  await dc.continueRequest({ threadId: 1 });
  while (journaux < 20) await new Promise((r) => setTimeout(r, 5));
  const arret = dc.waitForEvent('stopped');
  const debut = process.hrtime.bigint();
  await dc.pauseRequest({ threadId: 1 });
  assert.strictEqual((await arret).body.reason, 'pause');
  const ms = Number(process.hrtime.bigint() - debut) / 1e6;
  assert.ok(ms < 500, `pause en ${ms} ms`);
});

test('readMemory et disassemble, avec symboles et lignes', async () => {
  await arreteAEntree();
  const [cadre] = await pile();
  const octets = await memoire('DEBUT', 3);
  assert.strictEqual(octets[0], 0x31); // LXI SP
  const r = await dc.disassembleRequest({
    memoryReference: cadre.instructionPointerReference, instructionOffset: -2, instructionCount: 5, resolveSymbols: true,
  });
  const ins = r.body.instructions;
  assert.strictEqual(ins.length, 5);
  assert.strictEqual(ins[2].address, cadre.instructionPointerReference);
  assert.match(ins[2].instruction, /^LXI\s+SP,PILE/);
  assert.strictEqual(ins[2].symbol, 'DEBUT');
  assert.strictEqual(ins[2].location.path, horloge());
  assert.strictEqual(ins[2].line, 23);
  assert.match(ins[3].instruction, /^LXI\s+H,TITRE/);
  assert.strictEqual(ins[3].line, 24);
});

test('writeMemory, setVariable et evaluate', async () => {
  await arreteAEntree();
  const ref = (await evalue('ACTUEL')).memoryReference;
  await dc.customRequest('writeMemory', { memoryReference: ref, data: Buffer.from([0x12, 0x34]).toString('base64') });
  assert.strictEqual((await evalue('[ACTUEL]')).result, '12H (18)');
  assert.strictEqual((await evalue('W[ACTUEL]')).result, '3412H (13330)');
  const scopes = (await dc.scopesRequest({ frameId: 0 })).body.scopes;
  const regs = scopes.find((s) => s.name === 'Registres').variablesReference;
  const r = await dc.setVariableRequest({ variablesReference: regs, name: 'A', value: '2*21' });
  assert.strictEqual(r.body.value, '2AH (42)');
  await dc.setVariableRequest({ variablesReference: regs, name: 'HL', value: 'ACTUEL+2' });
  assert.strictEqual((await evalue('HL', 'hover')).result, (await evalue('ACTUEL+2')).result);
  assert.notStrictEqual((await evalue('A = 42')).result, '00H (0)');
  assert.strictEqual((await evalue('A = 41')).result, '00H (0)');
  await assert.rejects(dc.setVariableRequest({ variablesReference: regs, name: 'A', value: '300' }), /hors limites/);
  await assert.rejects(evalue('INCONNU+1'), /INCONNU/);
  const flags = scopes.find((s) => s.name === 'Indicateurs').variablesReference;
  await dc.setVariableRequest({ variablesReference: flags, name: 'CY', value: '1' });
  assert.strictEqual((await evalue('CY')).result, '01H (1)');
});

test('une écriture en mémoire morte est une exception', async () => {
  await arreteAEntree(fixture('rom.prj'), { rom: '0F000H-0FFFFH' });
  const e = await continueJusquA('exception');
  assert.match(e.body.description, /mémoire morte à 0F000H/);
  const info = await dc.exceptionInfoRequest({ threadId: 1 });
  assert.match(info.body.description, /mémoire morte/);
});

test("la limite d'états T est une exception", async () => {
  await arreteAEntree(projet(), { maxEtats: 100000 });
  const e = await continueJusquA('exception');
  assert.match(e.body.description, /Limite d'états T/);
  const compte = Number((await variable('Compteurs', 'États T')).value);
  assert.ok(compte >= 100000 && compte < 100020, String(compte));
});

test('un HLT que rien ne réveille, puis exited avec le code de korvasm-sim et terminated', async () => {
  await arreteAEntree(fixture('halte.prj'));
  const e = await continueJusquA('HLT');
  assert.match(e.body.description, /HLT/);
  assert.strictEqual((await variable('Registres', 'A')).value, '07H (7)');
  const sortie = dc.waitForEvent('exited');
  const fin = dc.waitForEvent('terminated');
  await dc.continueRequest({ threadId: 1 });
  assert.strictEqual((await sortie).body.exitCode, 0);
  await fin;
});

test("un projet en erreur : les messages à la console et le lancement refusé", async () => {
  const messages = [];
  dc.on('output', (e) => messages.push(e.body));
  await dc.initializeRequest();
  await assert.rejects(dc.launchRequest({ program: fixture('erreur.prj') }), /erreurs/);
  const erreur = messages.find((m) => m.category === 'stderr' && /Ligne 3/.test(m.output));
  assert.ok(erreur, JSON.stringify(messages));
  assert.strictEqual(erreur.line, 3);
  assert.strictEqual(erreur.source.path, fixture('erreur.asm'));
});

test('un attribut incorrect est nommé en français', async () => {
  await dc.initializeRequest();
  for (const [attribut, valeur] of [['horloge', 'vite'], ['rom', '10-5'], ['console', 300], ['chargement', 'X'], ['cpm', 'oui']]) {
    await assert.rejects(dc.launchRequest({ program: projet(), [attribut]: valeur }), new RegExp(`« ${attribut} »`));
  }
  await assert.rejects(dc.launchRequest({ program: projet(), debut: 'NULLEPART' }), /« debut »/);
});

test("points d'arrêt de fonction et d'instruction", async () => {
  await arreteAEntree();
  const f = await dc.setFunctionBreakpointsRequest({ breakpoints: [{ name: 'avance' }, { name: 'ABSENTE' }] });
  assert.strictEqual(f.body.breakpoints[0].verified, true);
  assert.strictEqual(f.body.breakpoints[1].verified, false);
  await continueJusquA('function breakpoint');
  assert.match((await pile())[0].name, /^AVANCE/);
  await dc.setFunctionBreakpointsRequest({ breakpoints: [] });
  const adresse = (await evalue('SANS')).memoryReference;
  const i = await dc.customRequest('setInstructionBreakpoints', { breakpoints: [{ instructionReference: adresse }] });
  assert.strictEqual(i.body.breakpoints[0].verified, true);
  await continueJusquA('instruction breakpoint');
  assert.match((await pile())[0].name, /^SANS/);
});

test('goto place PC sur une ligne, restart recommence', async () => {
  await arreteAEntree();
  const cibles = await dc.gotoTargetsRequest({ source: { path: horloge() }, line: 27 });
  const [cible] = cibles.body.targets;
  assert.strictEqual(cible.line, 27);
  const arret = dc.waitForEvent('stopped');
  await dc.gotoRequest({ threadId: 1, targetId: cible.id });
  assert.strictEqual((await arret).body.reason, 'goto');
  assert.strictEqual((await pile())[0].line, 27);
  // The source changed: restart assembles it again and runs the new program,
  // its breakpoints bound again and the client told where they went.
  const bp = await pointArret(horloge(), 36);
  fs.writeFileSync(horloge(), '; une ligne de plus\n' + fs.readFileSync(horloge(), 'latin1'), 'latin1');
  const entree = dc.waitForEvent('stopped');
  const change = dc.waitForEvent('breakpoint');
  await dc.restartRequest({});
  assert.strictEqual((await entree).body.reason, 'entry');
  assert.strictEqual((await pile())[0].line, 24);
  const b = (await change).body;
  assert.strictEqual(b.reason, 'changed');
  assert.strictEqual(b.breakpoint.id, bp.id);
  assert.strictEqual(b.breakpoint.line, 36);
  await continueJusquA('breakpoint');
  assert.strictEqual((await pile())[0].line, 36);
  assert.match((await pile())[0].name, /^COPIE/);
});

test("la console de débogage tape ce que lit le programme", async () => {
  await arreteAEntree(fixture('entree.prj'));
  assert.strictEqual((await variable('Ports', 'Prochain IN')).value, 'port 10H → la console');
  const sortie = dc.assertOutput('stdout', 'é.');
  const arret = dc.waitForEvent('stopped');
  await dc.continueRequest({ threadId: 1 });
  // The program waits for a key meanwhile, without a stop.
  await new Promise((r) => setTimeout(r, 50));
  await dc.evaluateRequest({ expression: '>é.', context: 'repl' });
  await sortie;
  const e = await arret;
  assert.strictEqual(e.body.reason, 'HLT');
  const [cadre] = await pile();
  assert.strictEqual(cadre.source.path, fixture('entree.asm'));
  assert.strictEqual(cadre.line, 7);
});

test('cwd : un programme donné relatif à ce dossier', async () => {
  await arreteAEntree('lettre.hex', { cwd: path.join(dossier, 'fixtures') });
  assert.strictEqual((await pile())[0].instructionPointerReference, '0x0100');
});

test('un projet donné relatif à cwd trouve ses modules depuis son propre dossier', async () => {
  await arreteAEntree(path.join('..', 'exemple', 'horloge.prj'), { cwd: path.join(dossier, 'fixtures') });
  const bp = await pointArret(temps(), 7);
  assert.strictEqual(bp.verified, true);
  await continueJusquA('breakpoint');
  assert.strictEqual((await pile())[0].source.path, temps());
});

test('un fichier HEX sans sources : points sur les instructions, pas sur les lignes', async () => {
  await arreteAEntree(fixture('lettre.hex'));
  const [cadre] = await pile();
  assert.strictEqual(cadre.instructionPointerReference, '0x0100');
  assert.strictEqual(cadre.source, undefined);
  const ligne = await pointArret(fixture('lettre.asm'), 1);
  assert.strictEqual(ligne.verified, false);
  assert.match(ligne.message, /pas de sources/);
  const sortie = dc.assertOutput('stdout', 'A');
  const i = await dc.customRequest('setInstructionBreakpoints', { breakpoints: [{ instructionReference: '0x0102' }] });
  assert.strictEqual(i.body.breakpoints[0].verified, true);
  await continueJusquA('instruction breakpoint');
  assert.strictEqual((await variable('Registres', 'A')).value, '41H (65)');
  await continueJusquA('HLT');
  await sortie;
});

test('un programme CP/M .com : sa sortie, puis sa fin et exited', async () => {
  const sortie = dc.assertOutput('stdout', 'Bonjour');
  await arreteAEntree(fixture('bonjour.com'));
  assert.strictEqual((await pile())[0].instructionPointerReference, '0x0100');
  await continueJusquA('fin');
  await sortie;
  const fin = dc.waitForEvent('exited');
  await dc.continueRequest({ threadId: 1 });
  assert.strictEqual((await fin).body.exitCode, 0);
});

test("noDebug : le programme va jusqu'au bout sans s'arrêter à ses points d'arrêt", async () => {
  const initialise = dc.waitForEvent('initialized');
  await dc.launch({ program: fixture('halte.prj'), noDebug: true });
  await initialise;
  await pointArret(fixture('halte.asm'), 4);
  const fin = dc.waitForEvent('stopped');
  await dc.configurationDoneRequest();
  assert.strictEqual((await fin).body.reason, 'HLT');
});

test('terminate met fin à la session', async () => {
  await dc.launch({ program: projet() });
  await dc.configurationDoneRequest();
  const fin = dc.waitForEvent('terminated');
  await dc.terminateRequest({});
  await fin;
});

test("essai : un cas lancé s'arrête à son début, registres posés, et son verdict va à la console", async () => {
  const essai = { fichier: 'double.essais', cas: 'DOUBLE de 5' };
  const arret = await arreteAEntree(fixture('double.prj'), { essai });
  assert.strictEqual(arret.body.reason, 'entry');
  const [cadre] = await pile();
  assert.strictEqual(cadre.source.path, fixture('double.asm'));
  assert.strictEqual(cadre.line, 7);  // DOUBLE, not the program's entry
  assert.strictEqual((await variable('Registres', 'A')).value, '05H (5)');
  // The return address pushed by the case: the chain shows the routine alone.
  assert.strictEqual((await pile()).length, 1);
  const verdict = dc.assertOutput('console', 'OK  DOUBLE de 5 (');
  const e = await continueJusquA('fin');
  assert.match(e.body.description, /réussi/);
  await verdict;
  assert.strictEqual((await variable('Registres', 'A')).value, '0AH (10)');
  const sortie = dc.waitForEvent('exited');
  await dc.continueRequest({ threadId: 1 });
  assert.strictEqual((await sortie).body.exitCode, 0);
});

test("essai : un cas qui échoue dit chaque écart et finit avec le code 1 ; un cas inconnu est refusé", async () => {
  const verdict = dc.assertOutput('stderr', 'ÉCHEC DOUBLE faux : A attendu 0BH (11), obtenu 0AH (10)');
  await arreteAEntree(fixture('double.prj'), { essai: { fichier: fixture('double.essais'), cas: 'DOUBLE faux' } });
  // Stepping out of the routine ends the case too.
  const e = await pas('stepOutRequest');
  assert.strictEqual(e.body.reason, 'fin');
  await verdict;
  const sortie = dc.waitForEvent('exited');
  await dc.continueRequest({ threadId: 1 });
  assert.strictEqual((await sortie).body.exitCode, 1);
});

test("essai : un cas qui n'existe pas, ou un attribut mal formé, refuse le lancement en le nommant", async () => {
  await dc.initializeRequest({ adapterID: 'korvasm' });
  await assert.rejects(dc.launchRequest({ program: fixture('double.prj'), essai: { fichier: 'double.essais', cas: 'TRIPLE' } }),
    /aucun cas « TRIPLE » dans double\.essais \(ses cas : « DOUBLE de 5 », « DOUBLE faux »\)/);
  await assert.rejects(dc.launchRequest({ program: fixture('double.prj'), essai: 'double.essais' }), /« essai »/);
});
