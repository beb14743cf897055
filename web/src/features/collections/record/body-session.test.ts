import { ApiRequestError } from "../../../api/client/error";
import { documentSessionConformance } from "@vindra/session/cases";
import type { CollectionRecordBody } from "../outside";
import { RECORD_BODY_SAVE_DELAY_MS, RecordBodySession } from "./body-session";

const paragraph = (text: string) => `<p>${text}</p>`;
const textOf = (html: string) => html.replace(/^<p>|<\/p>$/g, "");

const storedBody = ({ text, revision }: { text: string; revision: number }): CollectionRecordBody => ({
  recordId: "00000000-0000-4000-8000-000000000005",
  generation: 1,
  schemaVersion: 1,
  revision,
  html: paragraph(text),
  json: null,
  byteSize: text.length,
  updatedAt: null,
  updatedBy: null,
});

documentSessionConformance({
  name: "a record's body",
  pauseMs: RECORD_BODY_SAVE_DELAY_MS,
  conflict: new ApiRequestError({ status: 409, code: "PAGE_CONTENT_CONFLICT", message: "conflito" }),
  open: async (service) => {
    let html = "";
    const session = new RecordBodySession(
      {
        read: () => ({ html }),
        replace: (content) => void (html = String(content)),
        save: async (input) => {
          const { revision } = await service.write(input.baseRevision, textOf(input.html));
          return { ...storedBody({ text: textOf(input.html), revision }) };
        },
        load: async () => storedBody(await service.load()),
        failed: () => undefined,
        changed: () => undefined,
      },
      true,
    );
    session.loadedWith(storedBody(await service.load()));
    return {
      type: (text) => {
        html = paragraph(text);
        session.edited();
      },
      leave: () => session.saveNow(),
      reload: () => session.reload(),
      conflicted: () => session.inConflict,
    };
  },
});
