import type { Locale } from "@vindra/i18n";
import { describe, expect, it } from "vitest";
import { readAccountLocale } from "./account-locale-rule";

type Step = "choose-on-device" | "cancel";

async function run(answer: Locale | undefined | Error, during: Step[] = []) {
  let changes = 0;
  const adopted: Locale[] = [];
  let settle: () => void = () => undefined;
  const read = () =>
    new Promise<Locale | undefined>((resolve, reject) => {
      settle = () => (answer instanceof Error ? reject(answer) : resolve(answer));
    });
  const cancel = readAccountLocale({ read, changes: () => changes, adopt: (locale) => adopted.push(locale) });
  for (const step of during) {
    if (step === "choose-on-device") changes += 1;
    else cancel();
  }
  settle();
  await new Promise((resolve) => setTimeout(resolve, 0));
  return adopted;
}

describe("adopting the account's language", () => {
  it.each<{ name: string; answer: Locale | undefined | Error; during?: Step[]; adopted: Locale[] }>([
    { name: "the account holds a language", answer: "es", adopted: ["es"] },
    { name: "the account holds none", answer: undefined, adopted: [] },
    { name: "the read fails", answer: new Error("offline"), adopted: [] },
    { name: "the user chose a language while it was read", answer: "es", during: ["choose-on-device"], adopted: [] },
    { name: "the provider went away or the user changed", answer: "en", during: ["cancel"], adopted: [] },
  ])("$name", async ({ answer, during, adopted }) => {
    expect(await run(answer, during)).toEqual(adopted);
  });
});
