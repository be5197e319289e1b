// Fills the frame in fill.wasm and puts it on the canvas once.
WebAssembly.instantiateStreaming(fetch('fill.wasm')).then(({ instance }) => {
  const at = instance.exports.fill(0xFFAA5555);
  const pixels = new Uint8ClampedArray(instance.exports.memory.buffer, at, 640 * 480 * 4);
  document.getElementById('screen').getContext('2d').putImageData(new ImageData(pixels, 640, 480), 0, 0);
  document.body.dataset.firstFrame = String(performance.now());
});
