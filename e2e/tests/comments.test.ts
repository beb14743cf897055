// Comments, mentions and notifications in Chromium against the development service: the panel beside the
// narrowed page, the comment field's people for “@ma” (under the field, not over its button) and the token Enter writes, the card's mention and the marked block, resolving and a link
// to a deleted comment, mentions in the page body, a link to a comment of a resolved thread opened from the
// bell, and the bell's count above 99.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { boxOf, boxesOf, overlaps } from "../src/geometry.js";
import { openEditablePage, SEEDED, useSessionSite, type SessionSite } from "../src/session-site.js";

const ANA = SEEDED.ana.sub;
const OLIVER = SEEDED.oliver.sub;
const WS = "5c4d3e2f-1a0b-4c9d-8e7f-6a5b4c3d2e1f";
const PAGE = "5c4d3e2f-0000-4000-8000-000000000001";
const BLOCK = { first: "b1000000-0000-4000-8000-000000000001", second: "b1000000-0000-4000-8000-000000000002" };
const COMMENT = { root: "c1000000-0000-4000-8000-000000000001", reply: "c1000000-0000-4000-8000-000000000002" };
const person = (at: number) => `a0000000-0000-4000-8000-${String(at).padStart(12, "0")}`;
const PEOPLE = ["Maria Silva", "Mariana Costa", "Marcos Lima", "Amanda Reis", "Samara Dias", "Tomás Neto", "Dalma Rocha"];
const MARIA = person(0);

const FIXTURE = {
  workspaces: [{ id: WS, name: "Equipe" }],
  members: [
    { workspaceId: WS, userId: ANA, role: "owner" },
    { workspaceId: WS, userId: OLIVER, role: "editor" },
    { workspaceId: WS, userId: person(90), role: "editor", status: "invited", name: "Mateus Convidado" },
    ...PEOPLE.map((name, at) => ({ workspaceId: WS, userId: person(at), role: "editor", name })),
  ],
  documents: [{ id: PAGE, workspaceId: WS, kind: "page", title: "Notas", createdBy: ANA }],
  pages: [
    {
      documentId: PAGE,
      revisions: [
        {
          html: `<p data-block-id="${BLOCK.first}">Primeiro bloco</p><p data-block-id="${BLOCK.second}">Segundo bloco</p>`,
          by: ANA,
          daysAgo: 1,
        },
      ],
    },
  ],
  comments: [
    {
      id: COMMENT.root,
      documentId: PAGE,
      blockId: BLOCK.second,
      authorId: OLIVER,
      body: "Podemos fechar isto?",
      createdDaysAgo: 2,
      resolved: true,
    },
    {
      id: COMMENT.reply,
      documentId: PAGE,
      blockId: BLOCK.second,
      parentCommentId: COMMENT.root,
      authorId: ANA,
      body: "Sim, fechado.",
      createdDaysAgo: 1.5,
    },
  ],
  notifications: [
    {
      id: "e1000000-0000-4000-8000-000000000000",
      recipientId: ANA,
      documentId: PAGE,
      type: "reply",
      commentId: COMMENT.reply,
      blockId: BLOCK.second,
      actorId: OLIVER,
      snippet: "Sim, fechado.",
      createdDaysAgo: 0,
    },
    ...Array.from({ length: 149 }, (_, at) => ({
      id: `e1000000-0000-4000-8000-${String(at + 1).padStart(12, "0")}`,
      recipientId: ANA,
      documentId: PAGE,
      type: "mention",
      actorId: OLIVER,
      createdDaysAgo: 1 + at / 100,
    })),
  ],
};

const SHOTS = fileURLToPath(new URL("../../out/comments/", import.meta.url));
mkdirSync(SHOTS, { recursive: true });

let site: SessionSite;
useSessionSite({ tokens: { "ana-token": ANA }, fixture: FIXTURE }, (started) => (site = started));

const openPage = (query = "") => openEditablePage(site, `/w/${WS}/d/${PAGE}${query}`, SEEDED.ana, "ana-token");

const panel = (page: Page) => page.getByRole("region", { name: "Comentários" });

describe("commenting with a mention", () => {
  it("offers six people for “@ma”, writes the token on Enter, and shows the mention and the marked block", async () => {
    const page = await openPage();
    await page.evaluate(() => {
      const counted = window as unknown as { flushes: number };
      counted.flushes = 0;
      window.addEventListener("vindra:flush-save", () => (counted.flushes += 1));
    });
    await page.getByText("Primeiro bloco").click();
    await page.locator("[data-header-tool=comments]").click();
    await panel(page).getByText("Comentar em: Primeiro bloco").waitFor();
    // The panel takes the window's right side: the page's text and toolbar narrow beside it, each toolbar group
    // whole on its row.
    const side = await boxOf(panel(page));
    const editorRight = async () => {
      const box = await boxOf(page.locator(".vindra-editor"));
      return box.x + box.width;
    };
    await expect.poll(editorRight).toBeLessThanOrEqual(side.x);
    for (const element of [page.locator(".vindra-editor"), page.locator("[data-page-toolbar]")]) {
      expect(overlaps(await boxOf(element), side)).toBe(false);
    }
    for (const group of await page.locator("[data-toolbar-group]").all()) {
      expect(new Set((await boxesOf(group.locator("[data-toolbar-item]"))).map((box) => box.y)).size).toBe(1);
    }

    const field = panel(page).getByRole("textbox", { name: "Novo comentário" });
    await field.click();
    await field.pressSequentially("Veja @ma");
    const list = panel(page).getByRole("listbox", { name: "Mencionar pessoa" });
    const options = list.getByRole("option");
    await expect.poll(() => options.count()).toBe(6);
    // The people's list takes its room under the field: the button below it stays uncovered.
    const send = panel(page).getByRole("button", { name: "Comentar", exact: true });
    expect(overlaps(await boxOf(list), await boxOf(send))).toBe(false);
    await page.screenshot({ path: join(SHOTS, "panel-and-people.png") });
    expect(await options.first().textContent()).toBe("Maria SilvaEditor");
    await page.keyboard.press("Enter");
    await expect.poll(() => field.inputValue()).toBe(`Veja @[Maria Silva](${MARIA}) `);
    expect(await options.count()).toBe(0);
    await field.pressSequentially("por favor");
    await panel(page).getByRole("button", { name: "Comentar", exact: true }).click();

    const card = panel(page).locator("[data-comment-card]", { hasText: "por favor" });
    await card.waitFor();
    expect(await card.locator(".comment-mention").textContent()).toBe("@Maria Silva");
    expect(await card.locator("[data-comment-body]").textContent()).toBe("Veja @Maria Silva por favor");
    expect(await field.inputValue()).toBe("");
    await expect
      .poll(() => page.locator(`.vindra-editor [data-block-id="${BLOCK.first}"]`).getAttribute("class"))
      .toContain("vd-block-commented");
    // The resolved thread's block is not marked.
    expect((await page.locator(`.vindra-editor [data-block-id="${BLOCK.second}"]`).getAttribute("class")) ?? "").not.toContain(
      "vd-block-commented",
    );
    expect(await page.evaluate(() => (window as unknown as { flushes: number }).flushes)).toBe(1);

    await panel(page).getByRole("button", { name: "Fechar comentários" }).click();
    await expect.poll(() => page.locator(".vd-block-commented").count()).toBe(0);
    // Closed, the panel gives the page its width back.
    await expect.poll(editorRight).toBeGreaterThan(side.x);
    await page.close();
  });
});

describe("threads and links", () => {
  it("move a resolved thread to “Resolvidos”, keep replies without “Resolver”, and say when a linked comment is gone", async () => {
    const page = await openPage(`?comment=${person(99)}`);
    await panel(page).getByText("Comentário não encontrado").waitFor();
    await panel(page).getByText("Ele pode ter sido excluído ou você não tem acesso a ele.").waitFor();
    await panel(page).getByRole("button", { name: "Ver todos os comentários" }).click();
    await expect.poll(() => new URL(page.url()).searchParams.has("comment")).toBe(false);
    expect(await panel(page).getByText("Comentário não encontrado").count()).toBe(0);

    const reply = panel(page).locator("[data-comment-card]", { hasText: "Sim, fechado." });
    expect(await reply.getByRole("button").allTextContents()).toEqual(["Segundo bloco", "Responder", "Copiar link", "Excluir"]);
    const root = panel(page).locator("[data-comment-card]", { hasText: "Podemos fechar isto?" });
    await root.getByRole("button", { name: "Reabrir" }).click();
    await panel(page).getByRole("button", { name: "Abertos: 1 conversa" }).click();
    await root.getByRole("button", { name: "Resolver" }).click();
    await panel(page).getByText("Nenhum comentário aberto.").waitFor();
    await panel(page).getByRole("button", { name: "Resolvidos: 1 conversa" }).click();
    await root.getByText("Resolvido", { exact: true }).waitFor();
    await page.close();
  });
});

describe("mentions in the page body", () => {
  it.each([
    ["with the member list loaded", false],
    ["once a member list held back until the picker is open arrives", true],
  ])("offer six people after “@ma” %s, and keep the token in the text while showing “@Maria Silva”", async (_, late) => {
    const members = new RegExp(`/api/workspaces/${WS}/members(\\?|$)`);
    let release = () => {};
    const held = new Promise<void>((done) => (release = done));
    // Held back, the list arrives while the picker is open; else it has arrived before "@" is typed.
    if (late) {
      await site.browser.context.route(members, async (route) => {
        await held;
        await route.continue();
      });
    }
    const arrived = late ? null : site.browser.context.waitForEvent("requestfinished", (request) => members.test(request.url()));
    try {
      const page = await openPage();
      await arrived;
      await page.getByText("Segundo bloco").click();
      const badges = page.locator(".vindra-editor .mention-badge");
      const written = await badges.count();
      await page.keyboard.press("End");
      await page.keyboard.type(" @ma");
      const picker = page.getByRole("listbox", { name: "Mencionar pessoa" });
      if (late) {
        await picker.getByText("Sem resultados").waitFor();
        release();
      }
      await expect.poll(() => picker.getByRole("option").count()).toBe(6);
      await page.keyboard.press("Enter");
      await expect.poll(() => badges.count()).toBe(written + 1);
      // The page keeps what the case before wrote: the mention just written is the last one.
      const badge = badges.last();
      await expect.poll(() => badge.getAttribute("data-mention-name")).toBe("@Maria Silva");
      expect(await badge.textContent()).toBe(`@[Maria Silva](${MARIA})`);
      expect(await picker.count()).toBe(0);
      await page.close();
    } finally {
      release();
      if (late) await site.browser.context.unroute(members);
    }
  });
});

describe("notifications", () => {
  it("count 150 unread as “99+”, and open a reply in a resolved thread while the filter shows open ones", async () => {
    const page = await openPage();
    const bell = page.locator("[data-notifications-button]");
    await expect.poll(() => page.locator("[data-unread-badge]").textContent()).toBe("99+");
    expect(await bell.getAttribute("aria-label")).toBe("Atividade: 150 não lidas");

    await page.locator("[data-header-tool=comments]").click();
    await panel(page).getByRole("button", { name: "Abertos: 0 conversas" }).click();
    await panel(page).getByText("Nenhum comentário aberto.").waitFor();

    await bell.click();
    const activity = page.getByRole("dialog", { name: "Atividade recente" });
    await activity.getByText("150 não lidas").waitFor();
    const reply = activity.locator("[data-notification]").first();
    expect(await reply.textContent()).toContain("Oliver Bennett respondeu em Notas");
    await reply.click();
    expect(await activity.count()).toBe(0);

    await expect.poll(() => new URL(page.url()).searchParams.get("comment")).toBe(COMMENT.reply);
    const resolved = panel(page).getByRole("button", { name: "Resolvidos: 1 conversa" });
    await expect.poll(() => resolved.getAttribute("aria-pressed")).toBe("true");
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe(`comment-${COMMENT.reply}`);
    await panel(page).getByText("Comentário do link em destaque.").waitFor();
    // The count read again after the reply was marked read: the badge shows "99+" before and after.
    await expect.poll(() => bell.getAttribute("aria-label")).toBe("Atividade: 149 não lidas");
    expect(await page.locator("[data-unread-badge]").textContent()).toBe("99+");

    await bell.click();
    await activity.getByRole("button", { name: "Marcar todas como lidas" }).click();
    await activity.getByText("Em dia").waitFor();
    expect(await page.locator("[data-unread-badge]").count()).toBe(0);
    await page.close();
  });
});
