/** Sends what a module holds unsaved; resolves once it is stored, kept as a local draft, or can go nowhere. */
export type SaveUnsaved = () => Promise<void>;

const holders = new Set<SaveUnsaved>();

/**
 * Modules that hold what a person typed and save it later (a page, a note, a record's body, a cell being
 * edited) register here while they hold it, so that the page can save everything before the program ends.
 * The returned function takes the registration out again.
 */
export function holdUnsavedWork(save: SaveUnsaved): () => void {
  holders.add(save);
  return () => {
    holders.delete(save);
  };
}

/** Saves everything registered at once; resolves when each has settled, whether or not it could save. */
export async function saveAllUnsaved(): Promise<void> {
  await Promise.allSettled(
    [...holders].map(async (save) => {
      try {
        await save();
      } catch (error) {
        console.error(error);
      }
    }),
  );
}
