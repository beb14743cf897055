/** The app's translation function as the custom views receive it: a Portuguese source text and its placeholders. */
export type BoardTranslate = (text: string, params?: Record<string, string | number>) => string;

/** Without the app's function: the text as written, with its placeholders filled. */
export const untranslated: BoardTranslate = (text, params) =>
  text.replace(/\{\{\s*([A-Za-z0-9_.-]+)\s*\}\}/g, (whole, key: string) =>
    params && key in params ? String(params[key]) : whole,
  );

/** Stops a press on a control inside a card from starting a drag of the card. */
export const keepFromDrag = (event: { stopPropagation: () => void }) => event.stopPropagation();
