// Times the booleans of a peer library (manifold-3d, WebAssembly) on the
// operands that csg_peer_compare exported, and prints one line per case:
//     name milliseconds triangles
// Run by csg_peer_compare; arguments: the library's entry file, the cases.
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { performance } from 'node:perf_hooks';

const [, , libraryPath, casesPath] = process.argv;
const Module = (await import(pathToFileURL(libraryPath).href)).default;
const wasm = await Module();
wasm.setup();
const { Manifold, Mesh } = wasm;

function solid(operand) {
  const mesh = new Mesh({
    numProp: 3,
    vertProperties: new Float32Array(operand.positions),
    triVerts: new Uint32Array(operand.triangles),
  });
  mesh.merge();
  return new Manifold(mesh);
}

const cases = JSON.parse(readFileSync(casesPath, 'utf8'));
for (const c of cases) {
  const a = solid(c.a), b = solid(c.b);
  const once = () => {
    const result = c.op === 'union' ? Manifold.union(a, b)
      : c.op === 'subtract' ? a.subtract(b) : a.intersect(b);
    const triangles = result.numTri(); // booleans are lazy: this runs it
    result.delete();
    return triangles;
  };
  let triangles = once(); // warm-up
  const times = [];
  const start = performance.now();
  while (times.length < 3 || (times.length < 30 && performance.now() - start < 300)) {
    const t0 = performance.now();
    triangles = once();
    times.push(performance.now() - t0);
  }
  times.sort((x, y) => x - y);
  const status = a.status() === 'NoError' && b.status() === 'NoError' ? '' : ' not-manifold';
  console.log(`${c.name} ${times[times.length >> 1].toFixed(3)} ${triangles}${status}`);
  a.delete();
  b.delete();
}
