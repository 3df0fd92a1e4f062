// The game's icons, drawn by code: a dartboard on the game's navy, as PNG.
//
//   icon(size, { maskable })   RGBA pixels of a size × size icon; a maskable one fills the
//                              whole square and keeps the board inside the middle 80 %, the
//                              zone every launcher's mask leaves visible
//   png(size, rgba)            the PNG file of those pixels
import { deflateSync } from 'node:zlib';

const NAVY_TOP = [0x13, 0x28, 0x4f], NAVY_BOTTOM = [0x05, 0x0b, 0x18];
const BLACK = [0x1a, 0x1a, 0x1c], CREAM = [0xea, 0xdb, 0xb4], RED = [0xd8, 0x26, 0x2f], GREEN = [0x1f, 0x9a, 0x4e];
const GOLD = [0xf2, 0xb5, 0x44], WIRE = [0xb8, 0xbc, 0xc4], RIM = [0x0a, 0x0f, 0x1c];

// The board's rings as fractions of its radius (from the bull out), regulation proportions.
const BULL = 0.037, OUTER_BULL = 0.094, TRIPLE_IN = 0.582, TRIPLE_OUT = 0.629, DOUBLE_IN = 0.953, DOUBLE_OUT = 1;

// The colour at (x, y) of the board of radius 1 centred on 0, or null outside it.
function board(x, y) {
  const r = Math.hypot(x, y);
  if (r > 1.18) return null;
  if (r > DOUBLE_OUT) return r > 1.13 ? GOLD : RIM;         // the number ring and a gold rim
  if (r < BULL) return RED;
  if (r < OUTER_BULL) return GREEN;
  const a = (Math.atan2(x, -y) / (2 * Math.PI) + 1 + 1 / 40) % 1;  // 0 at the top, clockwise
  const dark = Math.floor(a * 20) % 2 === 0;
  const ring = (r >= TRIPLE_IN && r < TRIPLE_OUT) || r >= DOUBLE_IN;
  if (ring) return dark ? RED : GREEN;
  return dark ? BLACK : CREAM;
}

function mix(a, b, t) { return a.map((v, i) => v + (b[i] - v) * t); }

export function icon(size, { maskable = false } = {}) {
  const out = new Uint8Array(size * size * 4);
  const boardR = size * (maskable ? 0.33 : 0.36);  // with its rim, inside the safe zone
  const corner = maskable ? 0 : size * 0.2;          // a rounded square for plain icons
  const S = 4;                                       // 4 × 4 samples a pixel
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      let acc = [0, 0, 0], alpha = 0;
      for (let sy = 0; sy < S; ++sy) {
        for (let sx = 0; sx < S; ++sx) {
          const x = px + (sx + 0.5) / S, y = py + (sy + 0.5) / S;
          // The ground: outside the rounded corners nothing.
          const cx = Math.min(Math.max(x, corner), size - corner), cy = Math.min(Math.max(y, corner), size - corner);
          if (corner > 0 && Math.hypot(x - cx, y - cy) > corner) continue;
          let c = mix(NAVY_TOP, NAVY_BOTTOM, y / size);
          const b = board((x - size / 2) / boardR, (y - size / 2) / boardR);
          if (b) c = b;
          else {
            // A warm glow round the board.
            const r = Math.hypot(x - size / 2, y - size / 2) / boardR;
            c = mix(c, [0xff, 0xa6, 0x4d], 0.1 * Math.exp(-((r - 1.2) ** 2) * 4));
          }
          const r = Math.hypot(x - size / 2, y - size / 2) / boardR;  // the wires between the beds
          for (const edge of [TRIPLE_IN, TRIPLE_OUT, DOUBLE_IN, OUTER_BULL])
            if (Math.abs(r - edge) < 0.006) c = WIRE;
          acc = acc.map((v, i) => v + c[i]);
          alpha += 1;
        }
      }
      const o = (py * size + px) * 4;
      if (alpha > 0) for (let i = 0; i < 3; ++i) out[o + i] = Math.round(acc[i] / alpha);
      out[o + 3] = Math.round((255 * alpha) / (S * S));
    }
  }
  return out;
}

const CRC = new Int32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c;
});
function crc32(buf) {
  let c = -1;
  for (const b of buf) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  Buffer.from(data).copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

export function png(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8, header[9] = 6;  // 8 bits, RGBA
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) Buffer.from(rgba.buffer, y * size * 4, size * 4).copy(raw, y * (size * 4 + 1) + 1);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}
