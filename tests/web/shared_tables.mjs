// The pixel tables and places the C++ tests check the other hosts against,
// read from their headers, so that the page is held to the very same rows:
//   tests/window_pixel_tables.h   kNormalPixels, kMaximisedPixels, kMinimisedPixels
//   tests/x_fixture.h             caption-button spots and the open menu's pixels
//   tests/menu_test_support.h     where the menu stands in each window state
//   menu/menu_items.h             the menu's rows
// A table that cannot be found is an error: the test does not go on
// without it.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const read = file => fs.readFileSync(path.join(root, file), 'utf8');

// The 16 colours of the palette as the canvas shows them.
export const kPalette = [
  [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0], [170, 170, 170],
  [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85], [255, 85, 255], [255, 255, 85],
  [255, 255, 255],
];

function colourNames(text) {
  const names = {};
  const line = text.match(/namespace pixel_colour \{\s*constexpr int ([^;]+);/);
  if (!line) throw new Error('no pixel_colour names in tests/window_pixel_tables.h');
  for (const part of line[1].split(',')) {
    const [name, value] = part.split('=').map(s => s.trim());
    names[name] = Number(value);
  }
  return names;
}

const pixelHeader = read('tests/window_pixel_tables.h');
const colours = colourNames(pixelHeader);

// Rows {x, y, colour, "what"} of the array `name` in `text`.
function pixelTable(text, name, file) {
  const start = text.indexOf(`${name}[] = {`);
  if (start < 0) throw new Error(`no table ${name} in ${file}`);
  // To the brace that closes the table (the rows' strings hold none).
  let depth = 0;
  let end = text.indexOf('{', start);
  do {
    if (text[end] === '{') depth += 1;
    else if (text[end] === '}') depth -= 1;
    end += 1;
  } while (depth > 0 && end < text.length);
  const body = text.slice(start, end);
  const rows = [];
  for (const row of body.matchAll(/\{\s*(\d+),\s*(\d+),\s*(\w+),\s*"([^"]*)"\s*\}/g)) {
    const colour = /^\d+$/.test(row[3]) ? Number(row[3]) : colours[row[3]];
    if (colour === undefined) throw new Error(`${file}: ${name}: unknown colour ${row[3]}`);
    rows.push({ x: Number(row[1]), y: Number(row[2]), colour, rgb: kPalette[colour], what: row[4] });
  }
  if (rows.length === 0) throw new Error(`table ${name} in ${file} has no rows`);
  return rows;
}

const xFixture = read('tests/x_fixture.h');

function spot(name) {
  const found = xFixture.match(new RegExp(`${name}\\{(\\d+), (\\d+)\\}`));
  if (!found) throw new Error(`no place ${name} in tests/x_fixture.h`);
  return { x: Number(found[1]), y: Number(found[2]) };
}

export const tables = {
  normal: pixelTable(pixelHeader, 'kNormalPixels', 'tests/window_pixel_tables.h'),
  maximised: pixelTable(pixelHeader, 'kMaximisedPixels', 'tests/window_pixel_tables.h'),
  minimised: pixelTable(pixelHeader, 'kMinimisedPixels', 'tests/window_pixel_tables.h'),
  normalMenu: pixelTable(xFixture, 'kNormalMenuOpen', 'tests/x_fixture.h'),
  maximisedMenu: pixelTable(xFixture, 'kMaximisedMenuOpen', 'tests/x_fixture.h'),
  minimisedMenu: pixelTable(xFixture, 'kMinimisedMenuOpen', 'tests/x_fixture.h'),
};

export const spots = Object.fromEntries(
  ['kNormalMinimise', 'kNormalMaximise', 'kNormalClose', 'kMaximisedMinimise', 'kMaximisedRestore',
   'kMaximisedClose', 'kMinimisedRestore', 'kMinimisedMaximise', 'kMaximisedIcon', 'kMinimisedIcon', 'kNowhere',
   'kCentre'].map(name => [name, spot(name)]));

// Where the menu stands per window state: minx and its top.
const menuSupport = read('tests/menu_test_support.h');
export const menuPlaces = {};
for (const m of menuSupport.matchAll(/\{WindowState::(\w+), "\w+", \w+, (\d+), (\d+), (\d+), (\d+),/g))
  menuPlaces[m[1]] = { minx: Number(m[2]), top: Number(m[3]), iconX: Number(m[4]), iconY: Number(m[5]) };
if (!menuPlaces.normal || !menuPlaces.maximised || !menuPlaces.minimised)
  throw new Error('no kMenuStates rows in tests/menu_test_support.h');

// The menu's rows, by label: where a press chooses the item.
const items = read('menu/menu_items.h');
export const menuRows = {};
for (const m of items.matchAll(/\{"([^"]+)",\s*(\d+), (\d+), (\d+), (\d+),/g))
  menuRows[m[1].trim()] = { left: Number(m[2]), top: Number(m[3]), right: Number(m[4]), bottom: Number(m[5]) };
if (!menuRows.Maximize) throw new Error('no kMenuItems rows in menu/menu_items.h');

// The middle of a menu row in a window state, in screen pixels.
export function menuRowPoint(state, label) {
  const place = menuPlaces[state];
  const row = menuRows[label];
  return { x: place.minx + Math.floor((row.left + row.right) / 2), y: place.top + Math.floor((row.top + row.bottom) / 2) };
}
