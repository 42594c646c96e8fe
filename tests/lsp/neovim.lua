-- Neovim, headless and without plug-ins, as a client of korvasm-lsp over a
-- copy of the example: an unsaved error's diagnostics, a definition in
-- another module, a hover, a rename across modules, a mnemonic completed.
-- Run: KORVASM_LSP=... KORVASM_EXEMPLE=... nvim --headless --clean -c 'luafile neovim.lua'
local serveur = assert(os.getenv('KORVASM_LSP'), 'KORVASM_LSP')
local exemple = assert(os.getenv('KORVASM_EXEMPLE'), 'KORVASM_EXEMPLE')

local function echec(message)
  io.stderr:write('ÉCHEC : ' .. message .. '\n')
  vim.cmd('cquit 1')
end

local function attend(quoi, condition)
  if not vim.wait(10000, condition, 20) then echec(quoi) end
end

local dossier = vim.fn.tempname()
vim.fn.mkdir(dossier, 'p')
vim.fn.system({'cp', '-r', exemple .. '/.', dossier})
dossier = vim.loop.fs_realpath(dossier)

-- The 0-based line of the first line holding a text, and its column.
local function trouve(buf, texte)
  for n, ligne in ipairs(vim.api.nvim_buf_get_lines(buf, 0, -1, false)) do
    local c = ligne:find(texte, 1, true)
    if c then return n - 1, c - 1 end
  end
  echec(texte .. ' introuvable')
end

vim.cmd('edit ' .. dossier .. '/horloge.asm')
local buf = vim.api.nvim_get_current_buf()
local pret = false
local id = vim.lsp.start_client({
  name = 'korvasm',
  cmd = {serveur},
  root_dir = dossier,
  on_init = function() pret = true end,
})
if not id then echec('serveur non lancé') end
vim.lsp.buf_attach_client(buf, id)
attend('initialisation', function() return pret end)

-- An unsaved error, then fixed.
local ligne = trouve(buf, 'MVI\tB,8')
vim.api.nvim_buf_set_lines(buf, ligne, ligne + 1, false, {'\tMVI\tB,'})
attend('diagnostic de l\'erreur', function()
  local d = vim.diagnostic.get(buf, {severity = vim.diagnostic.severity.ERROR})
  return #d == 1 and d[1].lnum == ligne
end)
vim.api.nvim_buf_set_lines(buf, ligne, ligne + 1, false, {'\tMVI\tB,8'})
attend('diagnostic effacé', function() return #vim.diagnostic.get(buf) == 0 end)

-- Hover on a name.
local l, c = trouve(buf, 'CALL\tAVANCE')
local params = {textDocument = {uri = vim.uri_from_bufnr(buf)}, position = {line = l, character = c + 6}}
local reponses = vim.lsp.buf_request_sync(buf, 'textDocument/hover', params, 5000)
local survol = reponses and reponses[id] and reponses[id].result
if not survol or not survol.contents.value:find('étiquette', 1, true) then
  echec('survol : ' .. vim.inspect(reponses))
end

-- A mnemonic completed on a new line.
vim.api.nvim_buf_set_lines(buf, l, l, false, {'\tMO'})
params = {textDocument = {uri = vim.uri_from_bufnr(buf)}, position = {line = l, character = 3}}
reponses = vim.lsp.buf_request_sync(buf, 'textDocument/completion', params, 5000)
local elements = reponses and reponses[id] and reponses[id].result or {}
elements = elements.items or elements
local mov = false
for _, e in ipairs(elements) do mov = mov or e.label == 'MOV' end
if not mov then echec('complétion sans MOV') end
vim.api.nvim_buf_set_lines(buf, l, l + 1, false, {})

-- Go to a definition in another module.
l, c = trouve(buf, 'CALL\tATTENDS')
vim.api.nvim_win_set_cursor(0, {l + 1, c + 6})
vim.lsp.buf.definition()
attend('définition dans modules/temps.asm', function()
  return vim.api.nvim_buf_get_name(0) == dossier .. '/modules/temps.asm'
end)
local attends = vim.api.nvim_win_get_cursor(0)[1]
if vim.api.nvim_get_current_line():sub(1, 7) ~= 'ATTENDS' then
  echec('définition à la ligne ' .. attends .. ' : ' .. vim.api.nvim_get_current_line())
end
vim.cmd('buffer ' .. buf)

-- Rename across modules.
l, c = trouve(buf, 'CALL\tAFFICHE')
vim.api.nvim_win_set_cursor(0, {l + 1, c + 6})
vim.lsp.buf.rename('MONTRE')
local affiche = dossier .. '/affiche.asm'
attend('renommage dans les deux modules', function()
  local autre = vim.fn.bufnr(affiche)
  if autre < 0 or not vim.api.nvim_buf_is_loaded(autre) then return false end
  local texte = table.concat(vim.api.nvim_buf_get_lines(autre, 0, -1, false), '\n')
  local ici = table.concat(vim.api.nvim_buf_get_lines(buf, 0, -1, false), '\n')
  return ici:find('CALL\tMONTRE', 1, true) and texte:find('MONTRE\tMOV', 1, true)
     and texte:find('JMP\tMONTRE', 1, true) and not texte:find('AFFICHE\t', 1, true)
end)

vim.lsp.stop_client(id)
vim.fn.delete(dossier, 'rf')
io.stdout:write('Neovim : diagnostics, définition, survol, renommage et complétion vérifiés\n')
vim.cmd('qall!')
