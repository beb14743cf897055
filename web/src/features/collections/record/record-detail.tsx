import { useQuery } from "@tanstack/react-query";
import { Link } from "@tanstack/react-router";
import { LinkIcon } from "lucide-react";
import { useRef, useState } from "react";
import {
  Button,
  COLLECTION_LIMITS,
  recordIncomingQuery,
  Spinner,
  useLocale,
  useTranslate,
  type CollectionCellValue,
  type CollectionField,
  type CollectionRecord,
} from "../outside";
import { CollectionCellEditor } from "../cells/cell-editor";
import { useCommitOnLeave } from "../cells/commit-on-leave";
import { fieldKindIcon } from "../model/field-icons";
import { RecordBodyEditor } from "./body-editor";

export interface RecordDetailProps {
  workspaceId: string;
  collectionId: string;
  record: CollectionRecord;
  fields: readonly CollectionField[];
  canEdit: boolean;
  canRestore: boolean;
  variant: "peek" | "page";
  saving: boolean;
  restoring: boolean;
  onSaveTitle: (title: string, expectedRevision: number) => Promise<boolean>;
  onSaveCell: (field: CollectionField, value: CollectionCellValue | null, expectedRevision: number) => Promise<boolean>;
  onRestore: () => void;
}

/** One record: its title, one editor per active field, its body and the records linking to it. */
export function RecordDetail(props: RecordDetailProps) {
  const tr = useTranslate();
  const { record } = props;
  const trashed = record.deletedAt !== null;
  const editable = props.canEdit && !trashed;
  return (
    <div className="flex flex-col gap-4">
      {trashed && (
        <div role="status" className="flex items-center justify-between gap-2 rounded-md border bg-muted p-2 text-sm">
          {tr("Este registro está na lixeira da coleção.")}
          {props.canRestore && (
            <Button type="button" size="sm" disabled={props.restoring} onClick={props.onRestore}>
              {props.restoring && <Spinner className="size-3.5" />}
              {tr("Restaurar")}
            </Button>
          )}
        </div>
      )}
      <RecordTitleInput
        key={`${record.id}:${record.titleRevision}`}
        record={record}
        editable={editable}
        onSave={props.onSaveTitle}
      />
      <dl className="grid grid-cols-[minmax(8rem,12rem)_1fr] items-center gap-x-3 gap-y-1">
        {props.fields.map((field) => {
          const Icon = fieldKindIcon(field.kind);
          return (
            <div key={field.id} className="contents">
              <dt className="flex items-center gap-1.5 text-sm text-muted-foreground">
                <Icon className="size-3.5" aria-hidden />
                {field.label}
              </dt>
              <dd>
                <CollectionCellEditor
                  key={`${field.id}:${record.properties[field.id]?.revision ?? 0}`}
                  field={field}
                  record={record}
                  canEdit={editable}
                  emptyLabel={tr("Vazio")}
                  size="md"
                  workspaceId={props.workspaceId}
                  onSave={(_record, changed, value, revision) => props.onSaveCell(changed, value, revision)}
                />
              </dd>
            </div>
          );
        })}
      </dl>
      <RecordBodyEditor
        workspaceId={props.workspaceId}
        collectionId={props.collectionId}
        recordId={record.id}
        generation={record.generation}
        canEdit={editable}
        focusOnLoad={props.variant === "page"}
      />
      <RecordBacklinks workspaceId={props.workspaceId} collectionId={props.collectionId} recordId={record.id} />
      {!props.canEdit && !trashed && (
        <p className="text-sm text-muted-foreground">{tr("Você tem acesso somente para leitura a este registro.")}</p>
      )}
      {props.saving && <p className="text-sm text-muted-foreground">{tr("Salvando…")}</p>}
    </div>
  );
}

function RecordTitleInput(props: {
  record: CollectionRecord;
  editable: boolean;
  onSave: (title: string, expectedRevision: number) => Promise<boolean>;
}) {
  const tr = useTranslate();
  const [saved, setSaved] = useState(props.record.title);
  const [text, setText] = useState(props.record.title);
  // A successful save grows the title's revision by one before the record is read again.
  const revision = useRef(props.record.titleRevision);
  const commit = async () => {
    if (text.trim() === saved.trim()) return;
    if (await props.onSave(text, revision.current)) {
      revision.current += 1;
      setSaved(text.trim());
    } else setText(saved);
  };
  const keys = useCommitOnLeave(
    () => void commit(),
    () => setText(saved),
  );
  return (
    <label className="flex flex-col gap-1">
      <span className="sr-only">{tr("Título do registro")}</span>
      <input
        className="bg-transparent text-2xl font-semibold outline-none placeholder:text-muted-foreground"
        aria-label={tr("Título do registro")}
        placeholder={tr("Sem título")}
        maxLength={COLLECTION_LIMITS.titleChars}
        readOnly={!props.editable}
        value={text}
        onChange={(event) => setText(event.target.value)}
        {...keys}
      />
    </label>
  );
}

/** The records of other collections (or this one) that link to the record, grouped by collection and field. */
export function RecordBacklinks(props: { workspaceId: string; collectionId: string; recordId: string }) {
  const tr = useTranslate();
  const { t } = useLocale();
  const incoming = useQuery(recordIncomingQuery(props.workspaceId, props.collectionId, props.recordId));
  if (incoming.isPending) return <p className="text-sm text-muted-foreground">{tr("Carregando vínculos…")}</p>;
  if (incoming.isError || (incoming.data.links.length === 0 && incoming.data.hiddenSources === 0)) return null;
  const groups = new Map<string, { heading: string; links: typeof incoming.data.links }>();
  for (const link of incoming.data.links) {
    const key = `${link.sourceCollectionId}:${link.sourceFieldId}`;
    const group = groups.get(key) ?? {
      heading: `${link.sourceCollectionTitle || tr("Coleção")} · ${link.sourceFieldLabel}`,
      links: [],
    };
    group.links.push(link);
    groups.set(key, group);
  }
  return (
    <section aria-label={tr("Vinculado em")} className="flex flex-col gap-2 border-t pt-3">
      <h3 className="flex items-center gap-1.5 text-sm font-medium">
        <LinkIcon className="size-3.5" aria-hidden />
        {tr("Vinculado em")}
      </h3>
      {[...groups.entries()].map(([key, group]) => (
        <div key={key} className="text-sm">
          <p className="text-muted-foreground">{group.heading}</p>
          <ul className="ml-4 list-disc">
            {group.links.map((link) => (
              <li key={link.recordId}>
                <Link
                  to="/w/$workspaceId/d/$documentId/r/$recordId"
                  params={{ workspaceId: props.workspaceId, documentId: link.sourceCollectionId, recordId: link.recordId }}
                  className="underline-offset-2 hover:underline"
                >
                  {link.recordTitle || t("common.untitled")}
                </Link>
              </li>
            ))}
          </ul>
        </div>
      ))}
      {incoming.data.hiddenSources > 0 && (
        <p className="text-sm text-muted-foreground">
          +{incoming.data.hiddenSources} {tr("vínculo(s) em coleções que você não lê.")}
        </p>
      )}
    </section>
  );
}
