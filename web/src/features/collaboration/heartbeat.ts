import { HEARTBEAT_MS, SILENCE_MS } from "./timing";

/** A ping every 25 s while the socket is open; 70 s without an answer since the last one (or the opening) is silence. */
export class Heartbeat {
  private timer: ReturnType<typeof setInterval> | null = null;
  private lastPong = 0;

  constructor(
    private readonly ping: () => void,
    private readonly silent: () => void,
  ) {}

  start(): void {
    this.stop();
    this.lastPong = Date.now();
    this.timer = setInterval(() => {
      if (Date.now() - this.lastPong > SILENCE_MS) this.silent();
      else this.ping();
    }, HEARTBEAT_MS);
  }

  pong(): void {
    this.lastPong = Date.now();
  }

  stop(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }
}
