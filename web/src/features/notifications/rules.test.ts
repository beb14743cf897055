import { describe, expect, it } from "vitest";
import type { DocumentNotification } from "@vindra/contract";
import { badgeText, notificationHref, notificationTime, notificationVerb } from "./rules";

const tr = (text: string, params?: Record<string, string>) =>
  text.replace(/\{\{(\w+)\}\}/g, (_, name: string) => params?.[name] ?? "");
// Noon by the local clock, so that the dates below fall on the same days in every time zone.
const NOW = new Date(2026, 2, 10, 12).getTime();
const ago = (ms: number) => new Date(NOW - ms).toISOString();

describe("notification times", () => {
  it.each([
    { name: "30 seconds", createdAt: ago(30_000), label: "agora" },
    { name: "59.9 seconds", createdAt: ago(59_900), label: "agora" },
    { name: "just now", createdAt: ago(0), label: "agora" },
    { name: "90 seconds", createdAt: ago(90_000), label: "1 min" },
    { name: "59 minutes", createdAt: ago(59 * 60_000 + 59_000), label: "59 min" },
    { name: "90 minutes", createdAt: ago(90 * 60_000), label: "2 h" },
    { name: "23 hours", createdAt: ago(23 * 3_600_000), label: "23 h" },
    { name: "two days", createdAt: ago(48 * 3_600_000), label: "08/03/2026" },
    { name: "a time in the future", createdAt: ago(-5 * 60_000), label: "10/03/2026" },
    { name: "an unreadable time", createdAt: "ontem", label: "ontem" },
  ])("$name reads “$label”", ({ createdAt, label }) => {
    expect(notificationTime(createdAt, NOW, "pt-BR", tr)).toBe(label);
  });
});

describe("the bell's count", () => {
  it.each([
    [1, "1"],
    [99, "99"],
    [100, "99+"],
    [150, "99+"],
  ])("%i shows %s", (count, text) => expect(badgeText(count)).toBe(text));
});

describe("notification entries", () => {
  const entry = (over: Partial<DocumentNotification>): DocumentNotification => ({
    id: "n",
    type: "mention",
    source: "comment",
    workspaceId: "w",
    documentId: "d",
    documentTitle: "",
    documentKind: "page",
    commentId: null,
    blockId: null,
    recordId: null,
    actorId: "a",
    actorName: "A",
    snippet: null,
    createdAt: "",
    readAt: null,
    ...over,
  });

  it.each([
    { name: "a mention in a comment", over: {}, verb: "mencionou você" },
    { name: "a mention in a page body", over: { source: "page-body" as const }, verb: "mencionou você no corpo da página" },
    { name: "a mention on a board", over: { source: "board-text" as const }, verb: "mencionou você no quadro" },
    { name: "a reply", over: { type: "reply" as const }, verb: "respondeu" },
    { name: "a resolution", over: { type: "resolved" as const }, verb: "resolveu uma conversa" },
  ])("$name", ({ over, verb }) => expect(notificationVerb(entry(over), tr)).toBe(verb));

  it.each([
    {
      name: "a record body opens the record",
      over: { source: "record-body" as const, recordId: "r", commentId: "c" },
      href: "/w/w/d/d/r/r",
    },
    {
      name: "a reply opens the comment",
      over: { type: "reply" as const, commentId: "c", blockId: "b" },
      href: "/w/w/d/d?comment=c",
    },
    { name: "a block without comment opens the block", over: { blockId: "b" }, href: "/w/w/d/d?block=b" },
    { name: "else the document", over: { source: "record-body" as const }, href: "/w/w/d/d" },
  ])("$name", ({ over, href }) => expect(notificationHref(entry(over))).toBe(href));
});
