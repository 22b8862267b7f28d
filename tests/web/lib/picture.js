// What a screenshot shows, in numbers a test can hold to.
'use strict';
const fs = require('fs');
const { decodePng } = require('./png');

/// Reads a PNG file and sums up its pixels: size, the spread of brightness, how many
/// distinct colours (16 levels a channel) cover at least 0.2% of it, and the share of
/// pixels each named test of `colours` accepts.
function describePicture(file, colours = {}) {
  const { width, height, data } = decodePng(fs.readFileSync(file));
  const n = width * height;
  let sum = 0, sumSq = 0;
  const buckets = new Map();
  const shares = Object.fromEntries(Object.keys(colours).map((k) => [k, 0]));
  for (let i = 0; i < n; i++) {
    const r = data[i * 4], g = data[i * 4 + 1], b = data[i * 4 + 2];
    const luma = 0.299 * r + 0.587 * g + 0.114 * b;
    sum += luma;
    sumSq += luma * luma;
    const key = ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    buckets.set(key, (buckets.get(key) || 0) + 1);
    for (const [name, accepts] of Object.entries(colours)) if (accepts(r, g, b)) shares[name]++;
  }
  const mean = sum / n;
  for (const k of Object.keys(shares)) shares[k] /= n;
  let distinct = 0;
  for (const count of buckets.values()) if (count >= n * 0.002) distinct++;
  return { width, height, mean, stddev: Math.sqrt(Math.max(0, sumSq / n - mean * mean)), distinct, shares };
}

module.exports = { describePicture };
