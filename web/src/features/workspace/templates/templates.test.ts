// @vitest-environment happy-dom
import type { DocumentMetadata } from "@vindra/contract";
import { pageContentPayloadSchema } from "@vindra/contract/content";
import { Node as TreeNode } from "@tiptap/pm/model";
import { describe, expect, it, vi } from "vitest";
import { pageSchema } from "../../page";
import { createFromTemplate, type TemplateCreationSteps } from "./create-from-template";
import { PAGE_TEMPLATES, templateBody, type PageTemplate, type TemplateId } from "./page-templates";

const same = (text: string) => text;
const template = (id: TemplateId) => PAGE_TEMPLATES.find((entry) => entry.id === id) as PageTemplate;

/** Each block of a tree in short: its type, heading level or list, and its texts. */
function outline(json: unknown): string[] {
  const doc = TreeNode.fromJSON(pageSchema(), json);
  const lines: string[] = [];
  doc.forEach((block) => {
    if (block.type.name === "heading") lines.push(`h${String(block.attrs.level)} ${block.textContent}`);
    else if (block.type.name === "callout")
      lines.push(`callout ${String(block.attrs.emoji)} ${String(block.attrs.tone)} ${block.textContent}`);
    else if (block.type.name === "paragraph") lines.push(`p ${block.textContent}`);
    else {
      const items: string[] = [];
      block.forEach((item) => {
        expect(item.childCount).toBe(1);
        expect(item.firstChild?.type.name).toBe("paragraph");
        items.push(
          item.type.name === "taskItem" ? `${item.attrs.checked ? "[x]" : "[ ]"} ${item.textContent}` : item.textContent,
        );
      });
      lines.push(`${block.type.name}: ${items.join(" | ")}`);
    }
  });
  return lines;
}

describe("page templates", () => {
  it("come in their order with their titles", () => {
    expect(PAGE_TEMPLATES.map((entry) => [entry.id, entry.title, entry.defaultTitle, entry.emoji])).toEqual([
      ["blank", "Página em branco", "Nova página", "📄"],
      ["meeting", "Reunião", "Reunião", "📅"],
      ["project", "Plano de projeto", "Plano de projeto", "🗂️"],
      ["retro", "Retrospectiva", "Retrospectiva", "🔁"],
      ["decision", "Registro de decisão", "Decisão", "⚖️"],
    ]);
    expect(templateBody(template("blank"), same)).toBeNull();
  });

  it.each<[TemplateId, string[]]>([
    [
      "meeting",
      [
        "h2 Pauta",
        "bulletList: Contexto e objetivos | Assuntos principais | Próximos passos",
        "h2 Decisões",
        "p Registre aqui o que foi decidido e quem participou.",
        "h2 Ações",
        "taskList: [ ] Definir responsável pela próxima etapa | [ ] Compartilhar este registro com o time | [ ] Agendar a próxima conversa",
        "callout 📌 info Use este bloco para destacar um ponto que não pode ser esquecido.",
      ],
    ],
    [
      "project",
      [
        "h2 Objetivo",
        "p Descreva o resultado esperado e como saberemos que o projeto funcionou.",
        "h2 Escopo",
        "bulletList: O que está incluído | O que não está incluído | Dependências e riscos",
        "h2 Marcos",
        "taskList: [ ] Início | [ ] Primeira entrega | [ ] Validação com as pessoas | [ ] Lançamento",
        "h2 Próximos passos",
        "p Transforme cada próximo passo em uma tarefa com responsável e prazo.",
      ],
    ],
    [
      "retro",
      [
        "h2 O que funcionou",
        "bulletList: Um ponto positivo do período",
        "h2 O que não funcionou",
        "bulletList: Um atrito que merece atenção",
        "h2 Ideias para experimentar",
        "bulletList: Uma mudança pequena e testável",
        "callout 🎯 info Combine uma ação por ideia e revise na próxima retrospectiva.",
      ],
    ],
    [
      "decision",
      [
        "h2 Contexto",
        "p Por que esta decisão precisa ser tomada agora?",
        "h2 Opções consideradas",
        "orderedList: Opção A | Opção B | Não decidir agora",
        "h2 Decisão",
        "p Descreva a escolha, quem decidiu e a data.",
        "h2 Consequências",
        "bulletList: O que muda a partir de agora | O que precisamos acompanhar",
      ],
    ],
  ])("%s builds its tree, valid in the page schema, with HTML of the same text", (id, expected) => {
    const body = templateBody(template(id), same);
    expect(body).not.toBeNull();
    expect(outline(body?.json)).toEqual(expected);
    const htmlText = new DOMParser().parseFromString(body?.html ?? "", "text/html").body.textContent ?? "";
    expect(htmlText).not.toBe("");
    expect(htmlText).toBe(TreeNode.fromJSON(pageSchema(), body?.json).textContent);
  });

  it("pass every text through the translation", () => {
    const body = templateBody(template("meeting"), (text) => `«${text}»`);
    expect(outline(body?.json)[0]).toBe("h2 «Pauta»");
    expect(body?.html).toContain("«Pauta»");
  });
});

const page = {
  id: "7d2b3c9e-0f7a-4b8e-9d41-2a6c1e5f8b30",
  generation: 1,
  contentSchemaVersion: 1,
  version: 3,
} as DocumentMetadata;

function steps(saveFails: boolean, trashFails = false) {
  return {
    createPage: vi.fn(async () => page),
    saveFirstContent: vi.fn(async () => {
      if (saveFails) throw new Error("conflito");
    }),
    trash: vi.fn(async () => {
      if (trashFails) throw new Error("sem lixeira");
    }),
    open: vi.fn(),
    failed: vi.fn(),
  } satisfies TemplateCreationSteps;
}

describe("creating a page from a template", () => {
  it("creates the page, stores its first content with both forms and opens it", async () => {
    const run = steps(false);
    const body = templateBody(template("meeting"), same);
    expect(await createFromTemplate(template("meeting"), body, run)).toBe(true);
    expect(run.createPage).toHaveBeenCalledWith("Reunião");
    const [id, payload] = run.saveFirstContent.mock.calls[0] as unknown as [string, unknown];
    expect(id).toBe(page.id);
    const parsed = pageContentPayloadSchema.parse(payload);
    expect(parsed).toMatchObject({
      format: "vindra.page.html",
      formatVersion: 1,
      documentId: page.id,
      generation: 1,
      schemaVersion: 1,
    });
    expect(parsed.json).toEqual(body?.json);
    expect(parsed.html).toContain("Pauta");
    expect(run.open).toHaveBeenCalledWith(page.id);
    expect(run.trash).not.toHaveBeenCalled();
  });

  it.each([
    ["the removal works", false],
    ["the removal fails too", true],
  ])("moves the page to the trash with its creation version when its content is refused (%s)", async (_case, trashFails) => {
    const run = steps(true, trashFails);
    expect(await createFromTemplate(template("retro"), templateBody(template("retro"), same), run)).toBe(false);
    expect(run.trash).toHaveBeenCalledWith(page.id, 3);
    expect(run.failed).toHaveBeenCalledTimes(1);
    expect(run.open).not.toHaveBeenCalled();
  });

  it("stores no content for the blank page", async () => {
    const run = steps(false);
    expect(await createFromTemplate(template("blank"), null, run)).toBe(true);
    expect(run.createPage).toHaveBeenCalledWith("Nova página");
    expect(run.saveFirstContent).not.toHaveBeenCalled();
  });
});
