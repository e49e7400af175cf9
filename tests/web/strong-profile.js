// The save file of a strong profile (100 balls and both side shooters at
// 100: 300 balls), as the game writes it: one PlayerData record in the
// MS-NRBF stream format. For figures.js and bench/web-frame-bench.js.
'use strict';

function strongProfile() {
  const parts = [];
  const i32 = (v) => { const b = Buffer.alloc(4); b.writeInt32LE(v); parts.push(b); };
  const byte = (v) => parts.push(Buffer.from([v]));
  const text = (s) => {
    const bytes = Buffer.from(s, 'utf8');
    for (let n = bytes.length; ; n >>= 7) { if (n < 0x80) { byte(n); break; } byte((n & 0x7f) | 0x80); }
    parts.push(bytes);
  };
  const ints = {fireRate: 18, power: 40, numberBalls: 100, powerCost: 25, fireRateCost: 20,
                numberBallsCost: 10, leftFireBall: 100, rightFireBall: 100, leftFireBallCost: 20,
                rightFireBallCost: 20};
  const names = [...Object.keys(ints), 'ballTheme', 'squareTheme', 'muted', 'money', 'highscore'];
  byte(0); i32(1); i32(-1); i32(1); i32(0);
  byte(12); i32(2); text('Shapefall');
  byte(5); i32(1); text('PlayerData'); i32(15); names.forEach(text);
  names.forEach((n) => byte(n === 'ballTheme' || n === 'squareTheme' ? 1 : 0));
  names.forEach((n) => { if (n !== 'ballTheme' && n !== 'squareTheme') byte(n === 'muted' ? 1 : 8); });
  i32(2);
  Object.values(ints).forEach(i32);
  byte(6); i32(3); text('greyBall');
  byte(6); i32(4); text('colorful');
  byte(1);  // muted: the figures are of frames, not of sound
  i32(0); i32(0);
  byte(11);
  return Buffer.concat(parts);
}

module.exports = {strongProfile};
