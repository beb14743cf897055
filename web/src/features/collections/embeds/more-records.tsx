import { Button, useTranslate } from "../outside";

/** An embedded view's word that the service holds more of its records, and the button that loads the next page. */
export function MoreRecords(props: { records: { isFetchingNextPage: boolean; fetchNextPage: () => Promise<unknown> } }) {
  const tr = useTranslate();
  const { records } = props;
  return (
    <>
      <span className="text-muted-foreground">{tr("Há mais registros nesta visão.")}</span>
      <Button
        type="button"
        size="xs"
        variant="outline"
        disabled={records.isFetchingNextPage}
        onClick={() => void records.fetchNextPage()}
      >
        {tr("Carregar mais")}
      </Button>
    </>
  );
}
