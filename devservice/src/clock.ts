import { z } from "zod";
import { controlRoute } from "./controls.js";
import type { ServiceModule } from "./router.js";

/** The service clock: the given one, unless a test has set the time. */
export class Clock {
  private fixed: number | null = null;

  constructor(private readonly base: () => number) {}

  readonly now = (): number => this.fixed ?? this.base();

  readonly module: ServiceModule = {
    routes: [],
    controls: [
      controlRoute("/clock", z.strictObject({ now: z.iso.datetime({ offset: true }).nullable() }), ({ now }) => {
        this.fixed = now === null ? null : Date.parse(now);
        return { now: new Date(this.now()).toISOString() };
      }),
    ],
    reset: () => {
      this.fixed = null;
    },
  };
}
