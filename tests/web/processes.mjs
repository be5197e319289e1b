// The processes a browser test starts (a driver, a display, a screen
// reader), each in a process group of its own, ended however the run ends;
// a free port and a display of their own.
import { spawn } from 'node:child_process';
import net from 'node:net';

// What this run started, each in a process group of its own (the driver's
// browser with it), ended however the run ends.
const started = new Set();
export const endGroup = child => {
  try {
    process.kill(-child.pid, 'SIGTERM');
  } catch {
    // gone already
  }
};
process.on('exit', () => { for (const child of started) endGroup(child); });
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));

export function startProcess(file, args, options) {
  const child = spawn(file, args, { ...options, detached: true });
  started.add(child);
  child.once('exit', () => started.delete(child));
  return child;
}

export const freePort = () => new Promise((resolve, reject) => {
  const probe = net.createServer();
  probe.once('error', reject);
  probe.listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});

// A display of our own: Xvfb picks a free number and says which.
export function ownDisplay() {
  return new Promise((resolve, reject) => {
    const xvfb = startProcess('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'],
                       { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let text = '';
    xvfb.stdio[3].on('data', chunk => {
      text += chunk;
      if (text.includes('\n')) resolve({ display: `:${text.trim()}`, stop: () => endGroup(xvfb) });
    });
    xvfb.once('error', reject);
    xvfb.once('exit', code => reject(new Error(`Xvfb ended with ${code}`)));
  });
}

export async function waitForPort(port, timeoutMs) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const open = await new Promise(resolve => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.once('error', () => resolve(false));
    });
    if (open) return;
    if (Date.now() > until) throw new Error(`nothing listens on port ${port}`);
    await new Promise(resolve => setTimeout(resolve, 100));
  }
}
