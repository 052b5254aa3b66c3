// Reading the show's frames as text art: 120 × 40 cells over 1280 × 720
// pixels, each drawn in two colours of a 16-colour palette (the glyph
// shader mixes the nearest and second-nearest palette colours of the
// cell). Also a small PNG reader for the native capture tool's pictures.
'use strict';

const zlib = require('zlib');

const WIDTH = 1280, HEIGHT = 720, COLUMNS = 120, ROWS = 40;

const PALETTE = [
  [0, 0, 0], [0.8, 0, 0], [0, 0.8, 0], [0, 0, 0.8], [0.8, 0.8, 0], [0.8, 0, 0.8],
  [0, 0.8, 0.8], [1, 1, 1], [1 / 3, 1 / 3, 1 / 3], [2 / 3, 2 / 3, 2 / 3], [1, 0.3, 0.3],
  [0.3, 1, 0.3], [0.3, 0.3, 1], [1, 1, 0.3], [1, 0.3, 1], [0.3, 1, 1],
].map((c) => c.map((v) => v * 255));

// Squared distance from p to the segment a-b.
function segmentDistance2(p, a, b) {
  const d = [b[0] - a[0], b[1] - a[1], b[2] - a[2]];
  const len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  let t = len2 > 0 ? ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1] + (p[2] - a[2]) * d[2]) / len2 : 0;
  t = Math.max(0, Math.min(1, t));
  const e = [a[0] + t * d[0] - p[0], a[1] + t * d[1] - p[1], a[2] + t * d[2] - p[2]];
  return e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
}

// The inner pixels of cell (column, row) as [r, g, b] triples of an RGB(A)
// top-down image; the edge pixels, which a cell boundary that falls inside
// a pixel column (1280 / 120 is not whole) may blend, are left out.
function cellPixels(image, column, row) {
  const x0 = Math.ceil(column * WIDTH / COLUMNS) + 1, x1 = Math.floor((column + 1) * WIDTH / COLUMNS) - 1;
  const y0 = Math.ceil(row * HEIGHT / ROWS) + 1, y1 = Math.floor((row + 1) * HEIGHT / ROWS) - 1;
  const out = [];
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const i = (y * image.width + x) * image.channels;
      out.push([image.data[i], image.data[i + 1], image.data[i + 2]]);
    }
  return out;
}

// The two palette colours (indices, lower first) whose segment holds the
// cell's pixels best, and the largest distance of a pixel from it.
function fitCell(pixels) {
  // Distinct colours only: most cells have a handful.
  const seen = new Map();
  for (const p of pixels) seen.set((p[0] << 16) | (p[1] << 8) | p[2], p);
  const colours = [...seen.values()];
  let best = { pair: [0, 0], error: Infinity };
  for (let a = 0; a < PALETTE.length; ++a)
    for (let b = a; b < PALETTE.length; ++b) {
      let worst = 0;
      for (const p of colours) {
        worst = Math.max(worst, segmentDistance2(p, PALETTE[a], PALETTE[b]));
        if (worst >= best.error) break;
      }
      if (worst < best.error) best = { pair: [a, b], error: worst };
    }
  best.error = Math.sqrt(best.error);
  return best;
}

// Every cell's fit, row by row.
function cells(image) {
  const out = [];
  for (let row = 0; row < ROWS; ++row)
    for (let column = 0; column < COLUMNS; ++column)
      out.push(fitCell(cellPixels(image, column, row)));
  return out;
}

// A PNG as { width, height, channels, data } (8-bit grey, RGB or RGBA,
// not interlaced: what the capture tool writes).
function readPng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
  let offset = 8, width, height, type, idat = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const kind = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unsupported PNG layout');
      type = body[9];
    } else if (kind === 'IDAT') idat.push(body);
    else if (kind === 'IEND') break;
    offset += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 6: 4 }[type];
  if (!channels) throw new Error(`unsupported PNG colour type ${type}`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, data = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? data[y * stride + x - channels] : 0;
      const b = y > 0 ? data[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? data[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      data[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, data };
}

module.exports = { WIDTH, HEIGHT, COLUMNS, ROWS, PALETTE, cells, fitCell, cellPixels, readPng };
