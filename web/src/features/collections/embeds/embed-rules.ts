import { translate } from "../outside";

/* What the collection embeds decide without a screen: the view picker's filter and the embeds' count texts. */

export interface PickerCollection {
  id: string;
  title: string;
  views: readonly { id: string; name: string }[];
}

/**
 * A collection whose title holds the search keeps all its views; otherwise only its views whose names hold it.
 * Collections left without views are not offered.
 */
export function filterPickerCollections(collections: readonly PickerCollection[], search: string): PickerCollection[] {
  const needle = search.trim().toLocaleLowerCase("pt-BR");
  const holds = (text: string) => text.toLocaleLowerCase("pt-BR").includes(needle);
  return collections.flatMap((collection) => {
    const views =
      needle === "" || holds(collection.title) ? collection.views : collection.views.filter((view) => holds(view.name));
    return views.length > 0 ? [{ ...collection, views }] : [];
  });
}

/** The embeds' count: "3 encontrados" under a search, else "3 registros"; "+" when more pages exist. */
export function embedCountText(count: number, more: boolean, searching: boolean): string {
  const plural = count !== 1 || more;
  const noun = searching
    ? plural
      ? translate("encontrados")
      : translate("encontrado")
    : plural
      ? translate("registros")
      : translate("registro");
  return `${count}${more ? "+" : ""} ${noun}`;
}

/** Records an embed asks for a page. */
export const EMBED_PAGE_SIZE = 8;
