import { useRef, type ChangeEvent } from "react";
import { Button } from "./button";
import { useKitTexts } from "./kit-texts";

export interface FilePickerProps {
  /** The file input's id, for the label that names the field. */
  id: string;
  accept: string;
  disabled?: boolean;
  /** The name of the file the field holds, shown beside the button; null when none. */
  fileName: string | null;
  onFile: (file: File | undefined) => void;
}

/**
 * A file field in the program's own words: the engine's input says "Choose File" in the engine's language
 * whatever the page's, so it stays hidden behind a button of the kit and the chosen file's name.
 */
export function FilePicker({ id, accept, disabled, fileName, onFile }: FilePickerProps) {
  const input = useRef<HTMLInputElement>(null);
  const texts = useKitTexts();
  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    onFile(event.target.files?.[0]);
    // The same file chosen again must change the field again.
    event.target.value = "";
  };
  return (
    <div className="flex min-w-0 items-center gap-2" data-file-picker="">
      <input ref={input} id={id} type="file" accept={accept} disabled={disabled} hidden onChange={onChange} />
      <Button type="button" variant="outline" size="sm" disabled={disabled} onClick={() => input.current?.click()}>
        {texts.chooseFile}
      </Button>
      <span className="min-w-0 truncate text-sm text-muted-foreground" title={fileName ?? undefined}>
        {fileName ?? texts.noFileChosen}
      </span>
    </div>
  );
}
