import { libraryTone } from "./merged";

/** The dot of a library's tone beside its name. */
export function ToneDot({ id }: { id: string }) {
  return <span aria-hidden="true" className="vd-library-tone size-2 shrink-0 rounded-full" data-tone={libraryTone(id)} />;
}
